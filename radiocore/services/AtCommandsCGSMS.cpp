#include "AtCommandsCGSMS.h"

#include "AtStream.h"
#include "ServiceLinks.h"

namespace AtCommands {

CGSMS::CGSMS(int32_t service) : Command(0, cNormalQueue, cKeepWhenSilent), service_(service) {}

void CGSMS::execute(AtStream& stream) {
  stream.writeText("AT+CGSMS=").writeInt(service_).applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CGSMS::complete() {
  ServiceLinks::get().onSmsServiceResult(service_, result_);
  delete this;
}

}  // namespace AtCommands
