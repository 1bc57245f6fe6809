#include "AtCommandsCPIN.h"

#include "AtStream.h"
#include "GsmText.h"
#include "ResultCodes.h"
#include "ServiceLinks.h"

namespace AtCommands {

CPIN::CPIN(const WCHAR* puk, const WCHAR* pin, bool automatic)
    : Command(ResultCodes::kCannotPassPin, cPriorityQueue, cDiscardWhenSilent),
      puk_(puk), pin_(pin), automatic_(automatic) {}

void CPIN::execute(AtStream& stream) {
  stream.writeText("AT+CPIN=\"");
  if (!puk_.isEmpty()) {
    GsmText(puk_.get()).write(stream);
    stream.writeText("\",\"");
  }
  GsmText(pin_.get()).write(stream);
  stream.writeText("\"").applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CPIN::complete() {
  ServiceLinks& device = ServiceLinks::get();
  device.setPinReentry(false);
  if (result_.isOk()) {
    device.setCachedPin(pin_.get());
    device.setStatus(ServiceLinks::kStatusReady);
  } else {
    device.setCachedPin(nullptr);
    if (automatic_) {
      device.setStatus(ServiceLinks::kStatusPinRequired);
    } else {
      device.signalFailure(result_);
    }
  }
  delete this;
}

}  // namespace AtCommands
