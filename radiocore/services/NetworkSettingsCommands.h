// The device's network settings as commands: band mode, GPRS class, the
// service for sending short messages and the vendor's "AT_QCLNMI". Each
// Result carries the operation's function code (4167, 4168, 4409, none) and
// says whether the command was queued; the outcome reaches the device.
#pragma once

#include "Result.h"

GSM::Result submitBandMode(int mode);
GSM::Result submitGprsClass(int gprsClass);
GSM::Result submitSmsService(int service);
GSM::Result submitClnmi(int on);
