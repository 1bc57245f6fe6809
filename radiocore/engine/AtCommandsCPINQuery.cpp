/*
 * Asks for the SIM's PIN state and moves the device to the matching status. The answer line is
 * reduced to a status while parsing, and completion either applies it or, during re-entry, queues
 * a `CPIN` command with the cached code.
 */
#include "AtCommandsCPINQuery.h"

#include "AtCommandsCPIN.h"
#include "AtStream.h"
#include "DeviceImpl.h"
#include "RawText.h"
#include "StringBuffer.h"

namespace AtCommands {

CPINQuery::CPINQuery() : Command(4103, cPriorityQueue, cDiscardWhenSilent), state_(DeviceImpl::cReady) {}

void CPINQuery::execute(AtStream& stream) { runQuery(stream, "+CPIN?", "+CPIN:", 0); }

int CPINQuery::statusOf(const WCHAR* word) {
  StringBuffer text(word);
  if (text.compare(u"SIM PIN") == 0) return DeviceImpl::cPinWanted;
  if (text.compare(u"SIM PUK") == 0) return DeviceImpl::cPukWanted;
  return DeviceImpl::cReady;
}

void CPINQuery::parseLine(AtStream& stream) {
  stream.skipBlanks(false);
  StringBuffer word;
  RawText(word, "\r", false).read(stream);
  // The line's end stays for the caller's skip.
  stream.unreadChar();
  state_ = statusOf(word.getText());
}

void CPINQuery::complete() {
  DeviceImpl* device = DeviceImpl::get();
  if (device == nullptr) {
    delete this;
    return;
  }
  if (!result_.isOk()) {
    // A device already known to have no SIM keeps that status instead of being failed by this
    // error.
    if (device->getStatus() != DeviceImpl::cNoSim) device->failDevice(result_);
    device->setPinReentry(false);
    delete this;
    return;
  }
  // The re-entry flag stays set once the code is queued; `CPIN` clears it on completion. A wanted
  // PUK takes the other branch, since the cached PIN cannot answer it.
  if (state_ == DeviceImpl::cPinWanted && device->isPinReentry() && device->getCachedPin() != nullptr) {
    GSM::Result resend = Command::submit(new CPIN(nullptr, device->getCachedPin(), true));
    if (resend.isOk()) {
      device->setStatus(DeviceImpl::cPinResending);
    } else {
      device->setPinReentry(false);
      device->failDevice(resend);
      device->setStatus(DeviceImpl::cPinWanted);
    }
  } else {
    device->setPinReentry(false);
    device->setStatus(state_);
  }
  delete this;
}

}  // namespace AtCommands

GSM::Result submitPinStateQuery() {
  GSM::Result result(4103);
  result = Command::submit(new AtCommands::CPINQuery());
  return result;
}
