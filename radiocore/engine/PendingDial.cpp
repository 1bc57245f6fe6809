#include "PendingDial.h"

PendingDial* PendingDial::get() { return nullptr; }

GSM::Result PendingDial::dial() { return {}; }
