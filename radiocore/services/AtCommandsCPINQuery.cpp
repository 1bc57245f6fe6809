#include "AtCommandsCPINQuery.h"

#include <new>

#include <string>

#include "AtCommandsCPIN.h"
#include "AtStream.h"
#include "ResultCodes.h"
#include "ServiceLinks.h"

namespace AtCommands {

CPINQuery::CPINQuery()
    : Command(ResultCodes::kConnectionLost, cPriorityQueue, cDiscardWhenSilent), state_(ServiceLinks::kStatusReady) {}

int CPINQuery::statusOf(const WCHAR* word) {
  // Whole words: "SIM PIN2" and "SIM PUK2" are about PIN2, not the SIM's PIN.
  const std::u16string text(word != nullptr ? word : u"");
  if (text == u"SIM PIN") return ServiceLinks::kStatusPinRequired;
  if (text == u"SIM PUK") return ServiceLinks::kStatusPukRequired;
  // A phone or personalisation lock ("PH-SIM PIN", "PH-NET PIN", ...): the
  // modem serves nothing until its code is given with +CPIN, as the SIM's PIN.
  if (text.starts_with(u"PH-") && text.ends_with(u" PIN")) return ServiceLinks::kStatusPinRequired;
  if (text.starts_with(u"PH-") && text.ends_with(u" PUK")) return ServiceLinks::kStatusPukRequired;
  return ServiceLinks::kStatusReady;
}

void CPINQuery::execute(AtStream& stream) { runQuery(stream, "+CPIN?", "+CPIN:", 0); }

void CPINQuery::parseLine(AtStream& stream) {
  stream.skipBlanks(false);
  std::u16string word;
  char c = 0;
  while (stream.readChar(c)) {
    if (c == '\r' || c == '\n') {
      stream.unreadChar();
      break;
    }
    if (word.size() < 32) word += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  while (!word.empty() && word.back() == ' ') word.pop_back();
  state_ = statusOf(word.c_str());
  simPinWanted_ = word == u"SIM PIN";
}

void CPINQuery::complete() {
  ServiceLinks& device = ServiceLinks::get();
  if (!result_.isOk()) {
    if (device.getStatus() != ServiceLinks::kStatusNoSim) device.failDevice(result_);
    device.setPinReentry(false);
    delete this;
    return;
  }
  bool reentered = false;
  const WCHAR* cached = device.getCachedPin();
  // The cached PIN is the SIM's: a lock's code is never guessed with it.
  if (simPinWanted_ && device.isPinReentry() && cached != nullptr && *cached != 0) {
    const GSM::Result sent = Command::submit(new (std::nothrow) CPIN(nullptr, cached, true));
    if (sent.isOk()) {
      reentered = true;
      device.setStatus(ServiceLinks::kStatusPinReentry);
    } else {
      device.failDevice(sent);
      device.setStatus(ServiceLinks::kStatusPinRequired);
    }
  } else {
    device.setStatus(state_);
  }
  if (!reentered) device.setPinReentry(false);
  delete this;
}

}  // namespace AtCommands

GSM::Result submitPinStateQuery() {
  GSM::Result result(ResultCodes::kConnectionLost);
  result = Command::submit(new (std::nothrow) AtCommands::CPINQuery());
  return result;
}
