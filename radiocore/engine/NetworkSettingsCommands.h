// Submits the network settings commands: band mode (function code 4167),
// GPRS class (4168), SMS bearer "AT+CGSMS=" (4409) and the vendor's
// "AT_QCLNMI". Each Result says whether the command was queued.
//
// Seam: the network settings commands do not exist yet, so nothing is
// submitted and each Result says the command was not accepted. The network
// settings commands replace these.
#pragma once

#include "Result.h"

GSM::Result submitBandMode(int mode);
GSM::Result submitGprsClass(int gprsClass);
GSM::Result submitSmsService(int service);
GSM::Result submitClnmi(int on);
