// Identification and status queries: 27.007 chapter 5 and 8 (+CGMI, +CGMM,
// +CGMR, +CGSN, +CIMI, +CNUM, +CBC, +CPAS, +CFUN, +CCLK) and V.250 I.

#include "modem/CommandHelpers.h"

namespace hdk::sim {
namespace {

AtResult bareText(CommandContext& c, const std::string& text) {
  if (c.isTest()) return AtResult::ok();
  if (!c.isAction()) return AtResult::error();
  c.info(text);
  return AtResult::ok();
}

AtResult identification(CommandContext& c) {
  if (!c.command.args.empty() && c.command.args != "0" && c.command.args != "3") return AtResult::error();
  std::string text;
  for (const auto& line : c.core.settings.identityLines) text += line + "\r\n";
  text += "Firmware Revision: " + c.core.settings.firmwareRevision;
  c.info(text);
  return AtResult::ok();
}

AtResult ownNumber(CommandContext& c) {
  if (c.isTest()) return AtResult::ok();
  if (!c.isAction()) return AtResult::error();
  if (auto access = simAccess(c.core); !access.isOk()) return access;
  if (!c.core.sim.filesReady()) return AtResult::cmeError(cme::kSimBusy);
  PhoneBook& book = c.core.sim.book("ON");
  std::string text;
  for (int i = 1; i <= book.capacity(); ++i) {
    if (const PhoneBookEntry* e = book.at(i)) {
            appendLine(text, "+CNUM: " + quoted(toHostText(e->text, c.core.characterSet)) + "," + quoted(e->number) + "," + std::to_string(e->type));
    }
  }
  if (!text.empty()) c.info(text);
  return AtResult::ok();
}

AtResult battery(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CBC: (0-3),(0-100)");
    return AtResult::ok();
  }
  if (!c.isAction()) return AtResult::error();
  c.info("+CBC: " + std::to_string(c.core.device.batteryStatus) + "," + std::to_string(c.core.device.batteryLevel));
  return AtResult::ok();
}

AtResult activityStatus(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CPAS: (0-5)");
    return AtResult::ok();
  }
  if (!c.isAction()) return AtResult::error();
  int status = 0;  // ready
  for (const auto& call : c.core.calls.all()) {
    status = call.stat == callstat::kIncoming ? 3 : 4;  // ringing, call in progress
    if (status == 4) break;
  }
  c.info("+CPAS: " + std::to_string(status));
  return AtResult::ok();
}

AtResult functionality(CommandContext& c) {
  if (c.isRead()) {
    c.info("+CFUN: " + std::to_string(c.core.device.functionality));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("+CFUN: (0,1,4),(0-1)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const auto fun = args.integer(0, ok, 0, 4);
  const auto reset = args.integer(1, ok, 0, 1);
  if (!ok || !fun || *fun == 2 || *fun == 3) return badParameters();
  // Asking for the level the modem is at already changes nothing: many hosts
  // send +CFUN=1 on every connect, and a registered modem stays registered.
  const bool changed = c.core.device.functionality != *fun;
  c.core.device.functionality = static_cast<int>(*fun);
  if (changed && *fun == 1) {
    c.core.network.selectionMode = c.core.network.selectionMode == 2 ? 0 : c.core.network.selectionMode;
    c.core.startRegistration();
  } else if (changed) {
    c.core.releaseAll();
    c.core.setRegistration(reg::kNotRegistered);
  }
  if (reset.value_or(0) == 1) c.core.restart();
  return AtResult::ok();
}

// 27.007 8.15: the modem's clock, set and read as "yy/MM/dd,hh:mm:ss±zz".
AtResult realTimeClock(CommandContext& c) {
  if (c.isTest()) return AtResult::ok();
  if (c.isRead()) {
    c.info("+CCLK: " + quoted(timeStampText(c.core.modemTime())));
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  const auto text = args.text(0);
  const auto time = text && args.valid() && args.size() == 1 ? parseTimeStamp(*text) : std::nullopt;
  if (!time) return badParameters();
  c.core.setModemTime(*time);
  return AtResult::ok();
}

}  // namespace

void registerInformationCommands(CommandTable& t) {
  t.add("I", identification);
  t.add("+CGMI", [](CommandContext& c) { return bareText(c, c.core.settings.manufacturer); });
  t.add("+GMI", [](CommandContext& c) { return bareText(c, c.core.settings.manufacturer); });
  t.add("+CGMM", [](CommandContext& c) { return bareText(c, c.core.settings.model); });
  t.add("+GMM", [](CommandContext& c) { return bareText(c, c.core.settings.model); });
  t.add("+CGMR", [](CommandContext& c) { return bareText(c, c.core.settings.firmwareRevision); });
  t.add("+GMR", [](CommandContext& c) { return bareText(c, c.core.settings.firmwareRevision); });
  t.add("+CGSN", [](CommandContext& c) { return bareText(c, c.core.settings.imei); });
  t.add("+GSN", [](CommandContext& c) { return bareText(c, c.core.settings.imei); });
  t.add("+CIMI", [](CommandContext& c) {
    if (auto access = simAccess(c.core); !access.isOk() && !c.isTest()) return access;
    return bareText(c, c.core.sim.imsi());
  });
  t.add("+CNUM", ownNumber);
  t.add("+CBC", battery);
  t.add("+CPAS", activityStatus);
  t.add("+CFUN", functionality);
  t.add("+CCLK", realTimeClock);
}

}  // namespace hdk::sim
