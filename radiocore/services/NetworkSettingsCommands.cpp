#include "NetworkSettingsCommands.h"

#include <new>

#include "AtCommandsCGCLASS.h"
#include "AtCommandsCGSMS.h"
#include "AtCommandsCLNMI.h"
#include "AtCommandsSBM.h"
#include "ServiceErrors.h"

namespace {

GSM::Result submitAs(short functionCode, Command* command) {
  GSM::Result result(functionCode);
  result = Command::submit(command);
  return result;
}

}  // namespace

GSM::Result submitBandMode(int mode) {
  return submitAs(ServiceErrors::kCannotSwitchBand, new (std::nothrow) AtCommands::SBM(mode));
}

GSM::Result submitGprsClass(int gprsClass) {
  return submitAs(ServiceErrors::kCannotSwitchGprsClass, new (std::nothrow) AtCommands::CGCLASS(gprsClass));
}

GSM::Result submitSmsService(int service) {
  return submitAs(ServiceErrors::kCannotSetSmsService, new (std::nothrow) AtCommands::CGSMS(service));
}

GSM::Result submitClnmi(int on) { return submitAs(0, new (std::nothrow) AtCommands::CLNMI(on)); }
