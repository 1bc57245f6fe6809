#include "AtCommandsCUSD.h"

#include "AtStream.h"
#include "GsmText.h"
#include "SupplementaryServicesImpl.h"

namespace AtCommands {
namespace {
constexpr int kUssdTimeoutSeconds = 5;
}  // namespace

CUSD::CUSD(const WCHAR* text) : Command(0, cPriorityQueue, cKeepWhenSilent), cancel_(text == nullptr), text_(text) {}

void CUSD::execute(AtStream& stream) {
  if (cancel_) {
    stream.writeText("AT+CUSD=2");
  } else {
    stream.writeText("AT+CUSD=1,\"");
    GsmText(text_.getText()).write(stream);
    stream.writeText("\"");
  }
  stream.applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.setTimeout(kUssdTimeoutSeconds);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CUSD::complete() {
  SupplementaryServicesImpl& services = *SupplementaryServicesImpl::get();
  if (cancel_) {
    services.setIdleReason(GSM::SupplementaryServices::cCancelledByUser);
    services.setNetworkString(nullptr);
    services.setUssdStatus(GSM::SupplementaryServices::cIdle);
  } else if (!result_.isOk()) {
    services.signalFailure(result_);
  } else if (!text_.isEmpty()) {
    services.setUssdStatus(GSM::SupplementaryServices::cWaitingForNetwork);
  }
  delete this;
}

}  // namespace AtCommands
