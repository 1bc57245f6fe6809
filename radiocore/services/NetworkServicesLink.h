// The device's calls into the network services: the cached states of call
// barring, forwarding, waiting and operator selection, and what the signal
// and operator query found.
#pragma once

#include "Result.h"

// Call barring, forwarding and waiting and operator selection back to their
// start, their handlers told.
void resetNetworkServiceStates();
// The network selection mode "+COPS?" read (0 automatic, 1 manual, ...; 5 when absent).
void setOperatorSelectionMode(int mode);
// The device's operator texts name the current operator.
void markCurrentOperator();
void reportOperatorQueryFailure(const GSM::Result& failure);
