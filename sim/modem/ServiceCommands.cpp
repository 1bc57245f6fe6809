// Supplementary services: 27.007 +CCFC, +CLCK, +CPWD, +CCWA, +CLIR, +CUSD and
// the 22.030 service strings typed as dial strings.

#include <vector>

#include "modem/CommandHelpers.h"

namespace hdk::sim {
namespace {

constexpr int kAllClasses = 7;  // voice, data, fax
const char* const kOutgoingBarring[] = {"AO", "OI", "OX"};
const char* const kIncomingBarring[] = {"AI", "IR"};

bool isBarring(const std::string& fac) {
  for (const char* f : {"AO", "OI", "OX", "AI", "IR", "AB", "AG", "AC"}) {
    if (fac == f) return true;
  }
  return false;
}

AtResult networkAccess(const ModemCore& core) {
  if (auto access = simAccess(core); !access.isOk()) return access;
  return core.network.registered() ? AtResult::ok() : AtResult::cmeError(cme::kNoNetworkService);
}

std::vector<int> reasonsOf(int reason) {
  if (reason == forwarding::kAll) return {0, 1, 2, 3};
  if (reason == forwarding::kAllConditional) return {1, 2, 3};
  return {reason};
}

std::vector<int> classBits(int classes) {
  std::vector<int> bits;
  for (int bit : {1, 2, 4}) {
    if (classes & bit) bits.push_back(bit);
  }
  return bits;
}

// The forwarding operation shared by +CCFC and the service strings.
AtResult forward(CommandContext& c, int reason, int mode, const std::optional<std::string>& number, int type,
                 int classes, int time) {
  SupplementaryServices& ss = c.core.services;
  if (mode == 2) {
    if (reason > forwarding::kNotReachable) return AtResult::cmeError(cme::kOperationNotAllowed);
    std::string lines;
    for (int bit : classBits(classes)) {
      auto it = ss.forwarding.find({reason, bit});
      if (it == ss.forwarding.end() || !it->second.active) continue;
            appendLine(lines, "+CCFC: 1," + std::to_string(bit) + "," + quoted(it->second.number) + "," + std::to_string(it->second.type));
      if (reason == forwarding::kNoReply) lines += ",,," + std::to_string(it->second.time);
    }
    c.info(lines.empty() ? "+CCFC: 0," + std::to_string(classes) : lines);
    return AtResult::ok();
  }
  if (mode == 3 && !number) return badParameters();
  for (int r : reasonsOf(reason)) {
    for (int bit : classBits(classes)) {
      auto key = std::make_pair(r, bit);
      switch (mode) {
        case 0:
          if (ss.forwarding.count(key)) ss.forwarding[key].active = false;
          break;
        case 1:
          if (!ss.forwarding.count(key) && !number) return AtResult::cmeError(cme::kOperationNotAllowed);
          [[fallthrough]];
        case 3: {
          ForwardingRule& rule = ss.forwarding[key];
          if (number) {
            rule.number = *number;
            rule.type = type;
          }
          rule.time = time;
          rule.active = true;
          break;
        }
        case 4:
          ss.forwarding.erase(key);
          break;
      }
    }
  }
  return AtResult::ok();
}

AtResult callForwarding(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CCFC: (0-5)");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  if (auto access = networkAccess(c.core); !access.isOk()) return access;
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 8;
  const auto reason = args.integer(0, ok, 0, 5);
  const auto mode = args.integer(1, ok, 0, 4);
  const auto number = args.text(2);
  const auto type = args.integer(3, ok, 128, 255);
  const auto classes = args.integer(4, ok, 1, 255);
  const auto time = args.integer(7, ok, 5, 30);
  if (!ok || !reason || !mode) return badParameters();
  const int numberType = static_cast<int>(type.value_or(number ? typeOfAddress(*number) : kUnknownNumber));
  return forward(c, static_cast<int>(*reason), static_cast<int>(*mode), number, numberType,
                 static_cast<int>(classes.value_or(kAllClasses)) & kAllClasses, static_cast<int>(time.value_or(20)));
}

AtResult barring(CommandContext& c, const std::string& fac, int mode, const std::optional<std::string>& password, int classes) {
  SupplementaryServices& ss = c.core.services;
  if (auto access = networkAccess(c.core); !access.isOk()) return access;
  if (mode == 2) {
    std::string lines;
    const int active = ss.barring.count(fac) ? ss.barring[fac] : 0;
    for (int bit : classBits(active & classes)) {
            appendLine(lines, "+CLCK: 1," + std::to_string(bit));
    }
    c.info(lines.empty() ? "+CLCK: 0," + std::to_string(classes) : lines);
    return AtResult::ok();
  }
  if (!password) return badParameters();
  if (*password != ss.networkPassword) return AtResult::cmeError(cme::kIncorrectPassword);
  const bool group = fac == "AB" || fac == "AG" || fac == "AC";
  if (group) {
    if (mode != 0) return AtResult::cmeError(cme::kOperationNotAllowed);  // only unlocking applies to groups
    if (fac != "AC") for (const char* f : kOutgoingBarring) ss.barring.erase(f);
    if (fac != "AG") for (const char* f : kIncomingBarring) ss.barring.erase(f);
    return AtResult::ok();
  }
  if (mode == 0) {
    if (ss.barring.count(fac) && !(ss.barring[fac] &= ~classes)) ss.barring.erase(fac);
    return AtResult::ok();
  }
  // One outgoing and one incoming programme are active at a time.
  const bool outgoing = fac == "AO" || fac == "OI" || fac == "OX";
  if (outgoing) for (const char* f : kOutgoingBarring) ss.barring.erase(f);
  else for (const char* f : kIncomingBarring) ss.barring.erase(f);
  ss.barring[fac] = classes;
  return AtResult::ok();
}

AtResult facilityLock(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CLCK: (\"SC\",\"FD\",\"AO\",\"OI\",\"OX\",\"AI\",\"IR\",\"AB\",\"AG\",\"AC\")");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 4;
  auto fac = args.text(0);
  const auto mode = args.integer(1, ok, 0, 2);
  const auto password = args.text(2);
  const auto classes = args.integer(3, ok, 1, 255);
  if (!ok || !fac || !mode) return badParameters();
  for (char& ch : *fac) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  SimCard& sim = c.core.sim;
  if (*fac == "SC" || *fac == "FD") {
    if (auto access = simAccess(c.core); !access.isOk()) return access;
    if (*mode == 2) {
      c.info(std::string("+CLCK: ") + ((*fac == "SC" ? sim.pinLockEnabled() : sim.fixedDialing()) ? "1" : "0"));
      return AtResult::ok();
    }
    if (!password) return badParameters();
    const int error = *fac == "SC" ? sim.setPinLock(*mode == 1, *password) : sim.setFixedDialing(*mode == 1, *password);
    return error ? AtResult::cmeError(error) : AtResult::ok();
  }
  if (!isBarring(*fac)) return AtResult::cmeError(cme::kOperationNotSupported);
  return barring(c, *fac, static_cast<int>(*mode), password, static_cast<int>(classes.value_or(kAllClasses)) & kAllClasses);
}

bool isFourDigits(const std::string& text) {
  return text.size() == 4 && text.find_first_not_of("0123456789") == std::string::npos;
}

AtResult changeNetworkPassword(ModemCore& core, const std::string& oldPassword, const std::string& newPassword) {
  if (oldPassword != core.services.networkPassword) return AtResult::cmeError(cme::kIncorrectPassword);
  if (!isFourDigits(newPassword)) return badParameters();
  core.services.networkPassword = newPassword;
  return AtResult::ok();
}

AtResult changePassword(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CPWD: (\"SC\",8),(\"P2\",8),(\"AO\",4),(\"OI\",4),(\"OX\",4),(\"AI\",4),(\"IR\",4),(\"AB\",4),(\"AG\",4),(\"AC\",4)");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  auto fac = args.text(0);
  const auto oldPassword = args.text(1);
  const auto newPassword = args.text(2);
  if (!args.valid() || args.size() != 3 || !fac || !oldPassword || !newPassword) return badParameters();
  for (char& ch : *fac) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (*fac == "SC" || *fac == "P2") {
    const int error = *fac == "SC" ? c.core.sim.changePin(*oldPassword, *newPassword)
                                   : c.core.sim.changePin2(*oldPassword, *newPassword);
    return error ? AtResult::cmeError(error) : AtResult::ok();
  }
  if (!isBarring(*fac)) return AtResult::cmeError(cme::kOperationNotSupported);
  if (auto access = networkAccess(c.core); !access.isOk()) return access;
  return changeNetworkPassword(c.core, *oldPassword, *newPassword);
}

AtResult waitingQuery(CommandContext& c, int classes) {
  std::string lines;
  for (int bit : classBits(c.core.services.waitingClasses & classes)) {
        appendLine(lines, "+CCWA: 1," + std::to_string(bit));
  }
  c.info(lines.empty() ? "+CCWA: 0," + std::to_string(classes) : lines);
  return AtResult::ok();
}

AtResult callWaiting(CommandContext& c) {
  if (c.isRead()) {
    c.info(std::string("+CCWA: ") + (c.core.urcConfig.ccwa ? "1" : "0"));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("+CCWA: (0-1)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 3;
  const auto n = args.integer(0, ok, 0, 1);
  const auto mode = args.integer(1, ok, 0, 2);
  const auto classes = args.integer(2, ok, 1, 255);
  if (!ok) return badParameters();
  if (n) c.core.urcConfig.ccwa = *n == 1;
  if (!mode) return AtResult::ok();
  if (auto access = networkAccess(c.core); !access.isOk()) return access;
  const int cls = static_cast<int>(classes.value_or(kAllClasses)) & kAllClasses;
  if (*mode == 2) return waitingQuery(c, cls);
  if (*mode == 1) {
    c.core.services.waitingClasses |= cls;
  } else {
    c.core.services.waitingClasses &= ~cls;
  }
  return AtResult::ok();
}

AtResult lineRestriction(CommandContext& c) {
  SupplementaryServices& ss = c.core.services;
  if (c.isRead()) {
    if (auto access = networkAccess(c.core); !access.isOk()) return access;
    c.info("+CLIR: " + std::to_string(ss.clirMode) + "," + std::to_string(ss.clirProvision));
    return AtResult::ok();
  }
  return numericSetting(c, "+CLIR", 0, 2, [&](long v) { ss.clirMode = static_cast<int>(v); },
                        [&] { return ss.clirMode; });
}

AtResult unstructuredData(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isRead()) {
    c.info("+CUSD: " + std::to_string(core.urcConfig.cusd));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("+CUSD: (0-2)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 3;
  const auto n = args.integer(0, ok, 0, 2);
  const auto text = args.text(1);
  args.integer(2, ok, 0, 255);
  if (!ok) return badParameters();
  if (n.value_or(0) == 2) {
    core.services.ussdSessionOpen = false;
    return AtResult::ok();
  }
  core.urcConfig.cusd = static_cast<int>(n.value_or(0));
  if (!text) return AtResult::ok();
  const auto request = fromHostText(*text, core.characterSet);
  if (!request) return badParameters();
  if (auto access = networkAccess(core); !access.isOk()) return access;
  core.ussdRequest(*request);
  return AtResult::ok();
}

// 22.030 Annex B: basic service group codes to 27.007 classes.
int classesOf(const std::string& bs) {
  if (bs.empty()) return kAllClasses;
  if (bs == "11" || bs == "10") return 1;
  if (bs == "13") return 4;
  if (bs == "20" || bs == "24" || bs == "25") return 2;
  return kAllClasses;
}

}  // namespace

// A dial string starting with * or # and ending with #: a supplementary
// service procedure of 22.030, or else USSD.
AtResult executeServiceString(CommandContext& c, const std::string& text) {
  ModemCore& core = c.core;
  std::string body = text.substr(0, text.size() - 1);
  std::string procedure;
  for (const char* p : {"**", "*#", "##", "*", "#"}) {
    if (body.starts_with(p)) {
      procedure = p;
      break;
    }
  }
  body.erase(0, procedure.size());
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t star = body.find('*', start);
    fields.push_back(body.substr(start, star - start));
    if (star == std::string::npos) break;
    start = star + 1;
  }
  const std::string& sc = fields[0];
  auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  const bool digitsOnly = sc.find_first_not_of("0123456789") == std::string::npos && !sc.empty();

  if (procedure == "*#" && sc == "06") {
    c.info(core.settings.imei);
    return AtResult::ok();
  }
  if (procedure == "**" && (sc == "04" || sc == "042" || sc == "05" || sc == "052")) {
    if (field(2) != field(3)) return AtResult::cmeError(cme::kIncorrectPassword);
    int error = 0;
    if (sc == "04") error = core.sim.changePin(field(1), field(2));
    else if (sc == "042") error = core.sim.changePin2(field(1), field(2));
    else if (sc == "05") error = core.sim.enterPuk(field(1), field(2));
    else error = cme::kOperationNotSupported;
    if (!error && sc == "05") core.simUnlocked();
    return error ? AtResult::cmeError(error) : AtResult::ok();
  }
  if (procedure == "**" && sc == "03") {
    if (auto access = networkAccess(core); !access.isOk()) return access;
    if (field(3) != field(4)) return AtResult::cmeError(cme::kIncorrectPassword);
    return changeNetworkPassword(core, field(2), field(3));
  }
  struct Code {
    const char* sc;
    int reason;        // forwarding reason, or -1
    const char* fac;   // barring facility, or nullptr
  };
  static const Code kCodes[] = {
      {"21", 0, nullptr}, {"67", 1, nullptr}, {"61", 2, nullptr}, {"62", 3, nullptr}, {"002", 4, nullptr},
      {"004", 5, nullptr}, {"33", -1, "AO"}, {"331", -1, "OI"}, {"332", -1, "OX"}, {"35", -1, "AI"},
      {"351", -1, "IR"}, {"330", -1, "AB"}, {"333", -1, "AG"}, {"353", -1, "AC"},
  };
  if (digitsOnly) {
    if (auto access = networkAccess(core); !access.isOk()) return access;
    const int mode = procedure == "*#" ? 2 : procedure == "**" ? 3 : procedure == "*" ? 1 : procedure == "#" ? 0 : 4;
    for (const Code& code : kCodes) {
      if (sc != code.sc) continue;
      if (code.fac) {
        if (mode == 3 || mode == 4) return AtResult::cmeError(cme::kOperationNotAllowed);
        return barring(c, code.fac, mode, field(1), classesOf(field(2)));
      }
      std::optional<std::string> number;
      if (!field(1).empty()) number = field(1);
      const int cfMode = (mode == 1 && number) ? 3 : mode;
      const std::string timeText = field(3);
      const bool timeGiven = !timeText.empty() && timeText.size() <= 2 &&
                             timeText.find_first_not_of("0123456789") == std::string::npos;
      const int time = timeGiven ? std::stoi(timeText) : 20;
      return forward(c, code.reason, cfMode, number, number ? typeOfAddress(*number) : kUnknownNumber,
                     classesOf(field(2)), time < 5 || time > 30 ? 20 : time);
    }
    if (sc == "43") {
      if (mode == 2) return waitingQuery(c, classesOf(field(1)));
      if (mode == 1) core.services.waitingClasses |= classesOf(field(1));
      else if (mode == 0) core.services.waitingClasses &= ~classesOf(field(1));
      else return AtResult::cmeError(cme::kOperationNotAllowed);
      return AtResult::ok();
    }
    if (sc == "30" && mode == 2) {
      c.info("+CLIP: " + std::string(core.urcConfig.clip ? "1" : "0") + ",1");
      return AtResult::ok();
    }
    if (sc == "31" && mode == 2) {
      c.info("+CLIR: " + std::to_string(core.services.clirMode) + "," + std::to_string(core.services.clirProvision));
      return AtResult::ok();
    }
  }
  // Anything else ending in # goes to the network as USSD (22.030 6.5.3.2).
  if (auto access = networkAccess(core); !access.isOk()) return access;
  core.ussdRequest(text);
  return AtResult::ok();
}

void registerServiceCommands(CommandTable& t) {
  t.add("+CCFC", callForwarding);
  t.add("+CLCK", facilityLock);
  t.add("+CPWD", changePassword);
  t.add("+CCWA", callWaiting);
  t.add("+CLIR", lineRestriction);
  t.add("+CUSD", unstructuredData);
}

}  // namespace hdk::sim
