/*
 * Writes the PIN, or the PUK followed by the new PIN, and updates the device with the modem's
 * verdict. An accepted code is cached for later re-entry; a refused one clears the cache.
 */
#include "AtCommandsCPIN.h"

#include "AtStream.h"
#include "DeviceImpl.h"
#include "GsmText.h"
#include "SecretWipe.h"

namespace AtCommands {

CPIN::CPIN(const WCHAR* puk, const WCHAR* code, bool automatic)
    : Command(4104, cPriorityQueue, cDiscardWhenSilent), automatic_(automatic) {
  // A null and an empty PUK both leave `puk_` empty, which is how `execute` knows to send one
  // code.
  if (puk != nullptr && *puk != 0) puk_.assign(puk);
  code_.assign(code);
}

CPIN::~CPIN() {
  wipeSecret(puk_);
  wipeSecret(code_);
}

void CPIN::execute(AtStream& stream) {
  stream.writeText("AT+CPIN=\"");
  if (!puk_.isEmpty()) {
    GsmText(puk_.getText()).write(stream);
    stream.writeText("\",\"");
  }
  GsmText(code_.getText()).write(stream);
  stream.writeChar('"').applyManipulator(AtStream::cEndLine);
  stream.setTimeout(AtStream::kDefaultTimeoutSeconds);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CPIN::complete() {
  if (DeviceImpl* device = DeviceImpl::get()) {
    device->setPinReentry(false);
    if (result_.isOk()) {
      device->setCachedPin(code_.getText());
      device->setStatus(DeviceImpl::cReady);
    } else {
      device->setCachedPin(nullptr);
      // A refused automatic entry asks for the PIN again instead of signalling a failure.
      if (automatic_) {
        device->setStatus(DeviceImpl::cPinWanted);
      } else {
        device->signalFailure(result_);
      }
    }
  }
  delete this;
}

}  // namespace AtCommands
