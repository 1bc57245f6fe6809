// Messages, status reports, cell broadcast, USSD and toolkit notices arriving
// from the network, reported as +CNMI, +CUSD and the toolkit settings say.

#include "modem/GsmPacking.h"
#include "modem/MessageFormat.h"
#include "modem/ModemCore.h"

namespace hdk::sim {
namespace {

// 23.038 4: the message class when the coding scheme carries one.
std::optional<int> messageClass(int dcs) {
  if ((dcs & 0xC0) == 0 && (dcs & 0x10)) return dcs & 3;
  if ((dcs & 0xF0) == 0xF0) return dcs & 3;
  return std::nullopt;
}

std::string twoHex(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

}  // namespace

std::optional<int> ModemCore::deliverMessage(ShortMessage m) {
  m.kind = ShortMessage::Kind::Deliver;
  m.stat = ShortMessage::Stat::RecUnread;
  const int mt = messages.cnmi[1];
  const auto cls = messageClass(m.dcs);
  const bool urcs = messages.cnmi[0] != 0;
  // 27.005 3.4.1 <mt>: 2 routes everything but class 2 directly, 3 only class 3.
  const bool direct = (mt == 2 && cls != 2) || (mt == 3 && cls == 3);
  if (direct && urcs) {
    if (holdForAcknowledgement(m)) return 0;
    if (messages.cmgf == 1) {
      urc("+CMT: " + cmtText(m, messages.csdh, characterSet));
    } else {
      int length = 0;
      const std::string pdu = messagePdu(m, length);
      urc("+CMT: ," + std::to_string(length) + "\r\n" + pdu);
    }
    awaitAcknowledgement(m);
    return 0;
  }
  if (!sim.filesReady()) {
    messages.heldForSim.push_back(std::move(m));
    return 0;
  }
  const auto index = messages.store(std::move(m));
  if (!index) {
    if (urcs) urc("+CMS ERROR: " + std::to_string(cms::kMemoryFull));
    return std::nullopt;
  }
  if (mt != 0 && urcs) urc("+CMTI: \"SM\"," + std::to_string(*index));
  return index;
}

void ModemCore::deliverStatusReport(ShortMessage r) {
  r.kind = ShortMessage::Kind::StatusReport;
  r.stat = ShortMessage::Stat::RecUnread;
  const int ds = messages.cnmi[3];
  if (messages.cnmi[0] == 0) return;
  if (ds == 1) {
    if (holdForAcknowledgement(r)) return;
    if (messages.cmgf == 1) {
      urc("+CDS: " + cdsText(r, characterSet));
    } else {
      int length = 0;
      const std::string pdu = messagePdu(r, length);
      urc("+CDS: " + std::to_string(length) + "\r\n" + pdu);
    }
    awaitAcknowledgement(r);
  } else if (ds == 2) {
    if (auto index = messages.store(std::move(r))) urc("+CDSI: \"SM\"," + std::to_string(*index));
  }
}

// 27.005 3.4.4: under phase 2+ the modem shows no further +CMT or +CDS before
// the host acknowledged the last one.
bool ModemCore::holdForAcknowledgement(const ShortMessage& m) {
  if (messages.csms != 1 || !messages.awaitingAck) return false;
  messages.heldForAck.push_back(m);
  return true;
}

void ModemCore::awaitAcknowledgement(const ShortMessage& m) {
  if (messages.csms != 1) return;
  messages.awaitingAck = m;
  messages.ackTimer = scheduler.after(settings.smsAckTimeout, [this] { acknowledgementMissing(); });
}

bool ModemCore::acknowledgeMessage(bool positive) {
  if (!messages.awaitingAck) return false;
  scheduler.cancel(messages.ackTimer);
  messages.awaitingAck.reset();
  messages.acknowledgements.push_back(positive ? MessageStore::Acknowledgement::Ack
                                               : MessageStore::Acknowledgement::Error);
  // The network sends the next one once the acknowledgement reached it,
  // after the command's final result.
  scheduler.after(Milliseconds{0}, [this] { releaseHeldMessages(); });
  return true;
}

// No acknowledgement in time: the network hears an error and tries again
// later, and the modem stops routing to the host (<mt> and <ds> 0), so the
// retried message lands in storage.
void ModemCore::acknowledgementMissing() {
  ShortMessage unacknowledged = std::move(*messages.awaitingAck);
  messages.awaitingAck.reset();
  messages.acknowledgements.push_back(MessageStore::Acknowledgement::Timeout);
  messages.cnmi[1] = 0;
  messages.cnmi[3] = 0;
  messages.heldForAck.push_front(std::move(unacknowledged));
  releaseHeldMessages();
}

void ModemCore::deliverHeldForSim() {
  while (sim.filesReady() && !messages.heldForSim.empty()) {
    ShortMessage next = std::move(messages.heldForSim.front());
    messages.heldForSim.pop_front();
    deliverMessage(std::move(next));
  }
}

void ModemCore::releaseHeldMessages() {
  while (!messages.awaitingAck && !messages.heldForAck.empty()) {
    ShortMessage next = std::move(messages.heldForAck.front());
    messages.heldForAck.pop_front();
    if (next.kind == ShortMessage::Kind::StatusReport) {
      deliverStatusReport(std::move(next));
    } else {
      deliverMessage(std::move(next));
    }
  }
}

void ModemCore::broadcastPage(int serial, int id, int dcs, int page, int pages, const std::string& text) {
  if (messages.cnmi[0] == 0 || messages.cnmi[2] != 2) return;
  if (id < 0 || id > 65535 || !messages.cbIds[static_cast<std::size_t>(id)]) return;
  if (dcs < 0 || dcs > 255 || !messages.cbCodings[static_cast<std::size_t>(dcs)]) return;
  const bool hex = dcsAlphabet(dcs) != 0;
  urc("+CBM: " + std::to_string(serial) + "," + std::to_string(id) + "," + std::to_string(dcs) + "," +
      std::to_string(page) + "," + std::to_string(pages) + "\r\n" + (hex ? toHex(text) : text));
}

void ModemCore::ussdRequest(const std::string& request) {
  services.ussdSessionOpen = true;
  auto it = services.ussdAnswers.find(request);
  const UssdAnswer answer = it == services.ussdAnswers.end() ? services.defaultUssdAnswer : it->second;
  scheduler.after(settings.ussdAnswerDelay, [this, answer] { ussdFromNetwork(answer.m, answer.text, answer.dcs); });
}

void ModemCore::ussdFromNetwork(int m, const std::string& text, int dcs) {
  services.ussdSessionOpen = m == 1;
  if (urcConfig.cusd == 0) return;
  std::string line = "+CUSD: " + std::to_string(m);
  // 27.007 +CUSD: a default-alphabet string in the host's character set,
  // a UCS2 one as hexadecimal octets.
  if (!text.empty() || m <= 1)
    line += ",\"" + (dcsAlphabet(dcs) == 2 ? toHex(text) : toHostText(text, characterSet)) + "\"," + std::to_string(dcs);
  urc(line);
}

void ModemCore::announceToolkit(ToolkitCommand command) {
  if (!toolkit.pending.empty()) {
    toolkit.queued.push_back(std::move(command));
    return;
  }
  const int type = command.type;
  toolkit.pending[type] = std::move(command);
  urc("+STC: " + twoHex(type));
}

void ModemCore::toolkitAnswered(int type) {
  toolkit.pending.erase(type);
  if (toolkit.pending.empty() && !toolkit.queued.empty()) {
    ToolkitCommand next = std::move(toolkit.queued.front());
    toolkit.queued.pop_front();
    announceToolkit(std::move(next));
  }
}

}  // namespace hdk::sim
