#include "NetworkSettingsCommands.h"

#include "ResultCodes.h"

namespace {
GSM::Result notAccepted(short functionCode) {
  return GSM::Result(functionCode, ResultCodes::kCommandNotAccepted, GSM::Result::cStringId);
}
}  // namespace

GSM::Result submitBandMode(int) { return notAccepted(4167); }
GSM::Result submitGprsClass(int) { return notAccepted(4168); }
GSM::Result submitSmsService(int) { return notAccepted(4409); }
GSM::Result submitClnmi(int) { return notAccepted(0); }
