#include "AtCommandsCPWD.h"

#include "AtStream.h"
#include "GsmText.h"
#include "SecurityImpl.h"
#include "ServiceErrors.h"

namespace AtCommands {

CPWD::CPWD(GSM::Security::Facility facility, const WCHAR* oldPassword, const WCHAR* newPassword)
    : Command(ServiceErrors::kCannotChangePassword, cNormalQueue, cKeepWhenSilent),
      facility_(facility), old_(oldPassword), new_(newPassword) {}

void CPWD::execute(AtStream& stream) {
  stream.writeText("AT+CPWD=\"").writeText(SecurityImpl::passwordCode(facility_)).writeText("\",\"");
  GsmText(old_.get()).write(stream);
  stream.writeText("\",\"");
  GsmText(new_.get()).write(stream);
  stream.writeText("\"").applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CPWD::complete() {
  if (result_.isOk()) {
    SecurityImpl::get().signalPasswordChanged(facility_);
  } else {
    SecurityImpl::get().signalPasswordFailure(facility_, result_);
  }
  delete this;
}

}  // namespace AtCommands
