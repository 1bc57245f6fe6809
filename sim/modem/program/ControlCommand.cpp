#include "ControlCommand.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <vector>

#include "modem/CharacterSet.h"
#include "modem/GsmPacking.h"
#include "modem/MessageFormat.h"
#include "modem/TimeStamp.h"
#include "modem/TypeOfAddress.h"

namespace hdk::sim {
namespace {

constexpr const char* kHelp =
    "call <number> [withheld|unavailable] | answer [index] | busy [index] | hangup <index> | "
    "sms [--7bit|--8bit|--ucs2] [--parts <n>] [--stamp <yy/MM/dd,hh:mm:ss+zz>] <from> <text> | report <reference> <status> <recipient> | cb <serial> <id> <dcs> <page> <pages> <text> | "
    "ussd <m> <text> | ussd-answer <request> <m> <text> | stk <type-hex> <line>[|<line>...] | stk-notice <line> | "
    "phonebook <index> <number> <text> | netloss | netreturn | signal <rssi> <ber> | battery <level> <status> | sim-remove | sim-insert | "
    "silent on|off | refuse <command>|off | bare-cr-line on|off | late <ms> | garbage <hex> | crash | clear-crash-marker | power-down | power-up | ringwake <number> | "
    "drop-data | msc <dlci> <v24-hex> | fcon | fcoff | psc | cld | rls <dlci> <status> | test <hex> | "
    "calls | sent | sim-state | sim-files | registration | packet | firmware | quit";

std::string rest(std::istringstream& in) {
  std::string text;
  std::getline(in, text);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

bool integer(std::istringstream& in, int& value, int base = 10) {
  std::string word;
  if (!(in >> word)) return false;
  try {
    std::size_t used = 0;
    value = std::stoi(word, &used, base);
    return used == word.size();
  } catch (...) {
    return false;
  }
}

std::string optionalIndex(std::istringstream& in, int& index) {
  index = 0;
  std::string word;
  if (in >> word) {
    try {
      index = std::stoi(word);
    } catch (...) {
      return "error: bad index";
    }
  }
  return {};
}

// UTF-8 as UTF-16 units of the basic plane; nothing for malformed text or a
// character beyond it.
std::optional<std::u16string> utf16FromUtf8(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    unsigned code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : lead & 0x0Fu;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3Fu);
    }
    out.push_back(static_cast<char16_t>(code));
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    const unsigned code = unit;
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

// What a message the host sent says, as the control side shows texts: UTF-8,
// or hexadecimal octets for 8-bit data.
std::string sentText(const ShortMessage& m) {
  switch (dcsAlphabet(m.dcs)) {
    case 0: return utf8FromUtf16(unicodeFromDefaultAlphabet(m.text));
    case 2: {
      std::u16string units;
      for (std::size_t i = 0; i + 1 < m.text.size(); i += 2) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(m.text[i]) << 8 |
                                              static_cast<unsigned char>(m.text[i + 1])));
      }
      return utf8FromUtf16(units);
    }
    default: return toHex(m.text);
  }
}

std::string ucs2Octets(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    out.push_back(static_cast<char>(unit >> 8));
    out.push_back(static_cast<char>(unit & 0xFF));
  }
  return out;
}

// 23.038 4 coding schemes the network side uses: general data coding, no class.
constexpr int kDcsDefault = 0x00, kDcs8Bit = 0x04, kDcsUcs2 = 0x08;
// USSD's (cell broadcast coding): default alphabet language unspecified, or UCS2.
constexpr int kUssdDefault = 0x0F, kUssdUcs2 = 0x48;

// A network text typed as UTF-8: in the default alphabet where it fits, else
// as UCS2 octets; `ucs2` says which.
std::optional<std::string> networkText(std::string_view utf8, bool& ucs2) {
  const auto units = utf16FromUtf8(utf8);
  if (!units) return std::nullopt;
  const auto codes = defaultAlphabetFromUnicode(*units);
  ucs2 = !codes;
  return codes ? *codes : ucs2Octets(*units);
}

// 23.040 9.2.3.24.1: the most one part of a concatenated message holds
// beside its six-octet header, in its coding's units (septets or octets).
std::size_t partCapacity(int dcs) { return dcs == kDcsDefault ? 153 : 134; }
std::size_t singleCapacity(int dcs) { return dcs == kDcsDefault ? 160 : 140; }

// Splits the data into `parts` pieces of nearly equal size, never inside an
// escape pair (7-bit) or a UTF-16 unit.
std::vector<std::string> split(const std::string& data, int dcs, std::size_t parts) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t left = parts; left > 0; --left) {
    std::size_t size = (data.size() - at + left - 1) / left;
    if (dcs == kDcsUcs2) size += size % 2;
    if (dcs == kDcsDefault && at + size < data.size() && size > 0 && data[at + size - 1] == 0x1B) ++size;
    size = std::min(size, data.size() - at);
    out.push_back(data.substr(at, size));
    at += size;
  }
  return out;
}

// "sms [--7bit|--8bit|--ucs2] [--parts <n>] [--stamp <yy/MM/dd,hh:mm:ss+zz>] <from> <text>".
std::string deliverSms(Modem& modem, std::istringstream& in) {
  constexpr const char* kUsage =
      "error: sms [--7bit|--8bit|--ucs2] [--parts <n>] [--stamp <yy/MM/dd,hh:mm:ss+zz>] <from> <text>";
  std::optional<int> dcs;
  std::string stamp;  // empty: the network's time now
  std::size_t parts = 0;
  std::string word;
  while (in >> word && word.starts_with("--")) {
    if (word == "--7bit") {
      dcs = kDcsDefault;
    } else if (word == "--8bit") {
      dcs = kDcs8Bit;
    } else if (word == "--ucs2") {
      dcs = kDcsUcs2;
    } else if (word == "--parts") {
      int n = 0;
      if (!integer(in, n) || n < 1 || n > 255) return kUsage;
      parts = static_cast<std::size_t>(n);
    } else if (word == "--stamp") {
      if (!(in >> stamp) || !parseTimeStamp(stamp)) return kUsage;
    } else {
      return kUsage;
    }
  }
  const std::string from = word;
  if (from.empty() || from.starts_with("--")) return kUsage;
  const std::string typed = rest(in);
  std::string data;
  if (dcs == kDcs8Bit) {
    data = typed;  // the octets as typed
  } else {
    const auto units = utf16FromUtf8(typed);
    if (!units) return "error: the text is not UTF-8";
    const auto codes = dcs == kDcsUcs2 ? std::nullopt : defaultAlphabetFromUnicode(*units);
    if (dcs == kDcsDefault && !codes) return "error: the text does not fit the default alphabet";
    dcs = codes ? kDcsDefault : kDcsUcs2;
    data = codes ? *codes : ucs2Octets(*units);
  }
  // A text too long for one message goes as a concatenated one.
  if (parts == 0) {
    parts = data.size() <= singleCapacity(*dcs) ? 1 : (data.size() + partCapacity(*dcs) - 1) / partCapacity(*dcs);
  }
  std::vector<std::string> pieces = parts > 1 ? split(data, *dcs, parts) : std::vector<std::string>{data};
  for (const std::string& piece : pieces) {
    if (piece.size() > (parts > 1 ? partCapacity(*dcs) : singleCapacity(*dcs))) return "error: a part is too long";
  }
  int& reference = modem.core().messages.concatenationReference;
  if (pieces.size() > 1) reference = (reference + 1) % 256;
  std::string answer = "ok";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    ShortMessage m;
    m.address = from;
    m.addressType = typeOfAddress(from);
    m.dcs = *dcs;
    m.text = pieces[i];
    m.scts = stamp;
    if (pieces.size() > 1) {
      // 23.040 9.2.3.24.1: concatenation with an 8-bit reference.
      m.firstOctet |= kUdhi;
      m.udh = {0x00, 0x03, static_cast<char>(reference), static_cast<char>(pieces.size()), static_cast<char>(i + 1)};
    }
    const auto index = modem.deliverMessage(std::move(m));
    if (!index) return "error: storage full";
    answer += " " + std::to_string(*index);
  }
  return answer;
}

}  // namespace

std::string runControlCommand(Modem& modem, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  if (!(in >> verb)) return "error: empty command";
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  if (verb == "help") return kHelp;
  if (verb == "call" || verb == "ringwake") {
    std::string number, presentation;
    if (!(in >> number)) return "error: call <number>";
    in >> presentation;
    const int validity = presentation == "withheld" ? 1 : presentation == "unavailable" ? 2 : 0;
    const auto index = verb == "call" ? modem.incomingCall(number, validity) : modem.ringWake(number);
    return index ? "ok " + std::to_string(*index) : "error: caller gets busy";
  }
  if (verb == "answer" || verb == "busy") {
    if (auto error = optionalIndex(in, a); !error.empty()) return error;
    verb == "answer" ? modem.remoteAnswer(a) : modem.remoteBusy(a);
    return "ok";
  }
  if (verb == "hangup") {
    if (!integer(in, a)) return "error: hangup <index>";
    modem.remoteHangUp(a);
    return "ok";
  }
  if (verb == "sms") return deliverSms(modem, in);
  if (verb == "report") {
    std::string recipient;
    if (!integer(in, a) || !integer(in, b)) return "error: report <reference> <status> <recipient>";
    in >> recipient;
    modem.statusReport(a, b, recipient);
    return "ok";
  }
  if (verb == "cb") {
    if (!integer(in, a) || !integer(in, b) || !integer(in, c) || !integer(in, d) || !integer(in, e)) {
      return "error: cb <serial> <id> <dcs> <page> <pages> <text>";
    }
    modem.broadcastPage(a, b, c, d, e, rest(in));
    return "ok";
  }
  if (verb == "ussd" || verb == "ussd-answer") {
    // The network's text is UTF-8, sent in the default alphabet where it fits.
    std::string request;
    if ((verb == "ussd-answer" && !(in >> request)) || !integer(in, a)) {
      return verb == "ussd" ? "error: ussd <m> <text>" : "error: ussd-answer <request> <m> <text>";
    }
    bool ucs2 = false;
    const auto text = networkText(rest(in), ucs2);
    if (!text) return "error: the text is not UTF-8";
    const int dcs = ucs2 ? kUssdUcs2 : kUssdDefault;
    verb == "ussd" ? modem.ussdFromNetwork(a, *text, dcs) : modem.setUssdAnswer(request, a, *text, dcs);
    return "ok";
  }
  if (verb == "stk") {
    if (!integer(in, a, 16)) return "error: stk <type-hex> <line>[|<line>...]";
    std::vector<std::string> lines;
    std::istringstream text(rest(in));
    for (std::string part; std::getline(text, part, '|');) lines.push_back(part);
    modem.toolkitCommand(a, std::move(lines));
    return "ok";
  }
  if (verb == "stk-notice") {
    modem.toolkitNotice(rest(in));
    return "ok";
  }
  if (verb == "phonebook") {
    // An entry of the SIM's phone book, as another phone would have written
    // it; the text is UTF-8 and must fit the SIM's alphabet.
    std::string number;
    if (!integer(in, a) || !(in >> number)) return "error: phonebook <index> <number> <text>";
    const auto units = utf16FromUtf8(rest(in));
    const auto stored = units ? defaultAlphabetFromUnicode(*units) : std::nullopt;
    if (!stored) return "error: the text does not fit the SIM's alphabet";
    const auto index = modem.core().sim.book("SM").write(a, PhoneBookEntry{number, typeOfAddress(number), *stored});
    return index ? "ok " + std::to_string(*index) : "error: no such free location";
  }
  if (verb == "netloss") {
    modem.loseNetwork();
    return "ok";
  }
  if (verb == "netreturn") {
    modem.returnNetwork();
    return "ok";
  }
  if (verb == "signal" || verb == "battery") {
    if (!integer(in, a) || !integer(in, b)) return "error: " + verb + " <value> <value>";
    verb == "signal" ? modem.setSignal(a, b) : modem.setBattery(a, b);
    return "ok";
  }
  // What the network side sees, for a person or a test to look at.
  if (verb == "calls") {
    // "ok" and one "<index>,<direction>,<stat>,<mode>,<number>" per call (27.007 +CLCC fields).
    std::string answer = "ok";
    for (const Call& call : modem.core().calls.sorted()) {
      answer += " " + std::to_string(call.index) + "," + std::to_string(call.direction) + "," +
                std::to_string(call.stat) + "," + std::to_string(call.mode) + "," + call.number;
    }
    return answer;
  }
  if (verb == "sent") {
    // How many messages went out, and the last one's recipient and text in
    // UTF-8 (its line ends shown as \r and \n, so the answer stays one line).
    const auto& sent = modem.core().messages.sent;
    if (sent.empty()) return "ok 0";
    std::string text;
    for (char c : sentText(sent.back())) text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return "ok " + std::to_string(sent.size()) + " " + sent.back().address + " " + text;
  }
  if (verb == "sim-state") {
    static constexpr const char* kStates[] = {"absent", "pin", "puk", "ready", "blocked"};
    return std::string("ok ") + kStates[static_cast<int>(modem.core().sim.state())];
  }
  if (verb == "sim-files") {
    // Whether the SIM has finished starting after its PIN: its files (phone
    // book, messages) answer only then.
    return modem.core().sim.filesReady() ? "ok ready" : "ok busy";
  }
  if (verb == "firmware") {
    // The revision the running firmware reports (+CGMR): after a flashing,
    // the new one's once the modem restarted into it.
    return "ok " + modem.core().settings.firmwareRevision;
  }
  if (verb == "registration") {
    // The 27.007 +CREG <stat>: 1 home, 5 roaming, 2 searching.
    return "ok " + std::to_string(modem.core().network.stat);
  }
  if (verb == "packet") {
    // The GPRS attachment, each defined context as "<cid>,<apn>,<active>",
    // and how many octets of data sessions the network echoed.
    const PacketData& packet = modem.core().packet;
    std::string answer = std::string("ok attached ") + (packet.attached ? "1" : "0");
    for (const auto& [cid, context] : packet.contexts) {
      answer += " " + std::to_string(cid) + "," + context.apn + "," + (context.active ? "1" : "0");
    }
    return answer + " echoed " + std::to_string(modem.dataEchoed());
  }
  if (verb == "sim-remove") {
    modem.removeSim();
    return "ok";
  }
  if (verb == "sim-insert") {
    modem.insertSim();
    return "ok";
  }
  if (verb == "silent") {
    std::string state;
    in >> state;
    if (state != "on" && state != "off") return "error: silent on|off";
    modem.setSilent(state == "on");
    return "ok";
  }
  if (verb == "refuse") {
    std::string command;
    if (!(in >> command)) return "error: refuse <command>|off";
    for (char& ch : command) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    modem.core().behaviour.refusedCommand = command == "OFF" ? "" : command;
    return "ok";
  }
  if (verb == "bare-cr-line") {
    std::string state;
    in >> state;
    if (state != "on" && state != "off") return "error: bare-cr-line on|off";
    modem.core().behaviour.emptyLineForBareCr = state == "on";
    return "ok";
  }
  if (verb == "late") {
    if (!integer(in, a) || a < 0) return "error: late <ms>";
    modem.core().behaviour.lateFinalResult = Milliseconds{a};
    return "ok";
  }
  if (verb == "garbage" || verb == "test") {
    std::string hex, octets;
    in >> hex;
    if (!fromHex(hex, octets)) return "error: " + verb + " <hex>";
    verb == "garbage" ? modem.sendRaw(octets) : modem.sendTest(octets);
    return "ok";
  }
  if (verb == "crash") {
    modem.crash();
    return "ok";
  }
  if (verb == "clear-crash-marker") {
    modem.clearCrashMarker();
    return "ok";
  }
  if (verb == "power-down") {
    modem.powerDown();
    return "ok";
  }
  if (verb == "power-up") {
    modem.powerUp();
    return "ok";
  }
  if (verb == "drop-data") {
    modem.dropDataCall();
    return "ok";
  }
  if (verb == "msc") {
    if (!integer(in, a) || !integer(in, b, 16)) return "error: msc <dlci> <v24-hex>";
    modem.sendModemStatus(a, static_cast<std::uint8_t>(b));
    return "ok";
  }
  if (verb == "rls") {
    if (!integer(in, a) || !integer(in, b)) return "error: rls <dlci> <status>";
    modem.sendLineStatus(a, static_cast<std::uint8_t>(b));
    return "ok";
  }
  if (verb == "fcon" || verb == "fcoff") {
    modem.sendFlowControl(verb == "fcon");
    return "ok";
  }
  if (verb == "psc") {
    modem.sendPowerSaving();
    return "ok";
  }
  if (verb == "cld") {
    modem.sendCloseDown();
    return "ok";
  }
  return "error: unknown command (try help)";
}

}  // namespace hdk::sim
