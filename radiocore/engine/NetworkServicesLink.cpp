#include "NetworkServicesLink.h"

void resetNetworkServiceStates() {}
void setOperatorSelectionMode(int) {}
void markCurrentOperator() {}
void reportOperatorQueryFailure(const GSM::Result&) {}
