// The SIM toolkit in the vendor's text dialect: +STPD (terminal profile), +STRT
// (response timer), +STGC (fetch a proactive command), +STCR (terminal
// response), +STMS (main menu selection), +STEV (event), +STTONE (play tone).
// The modem keeps what the host answered for the control side to read.

#include "modem/CommandHelpers.h"
#include "modem/GsmPacking.h"

namespace hdk::sim {
namespace {

std::optional<int> hexType(const std::optional<std::string>& text) {
  std::string octet;
  if (!text || text->size() != 2 || !fromHex(*text, octet)) return std::nullopt;
  return static_cast<unsigned char>(octet[0]);
}

AtResult record(CommandContext& c, const char* name) {
  c.core.toolkit.answers.push_back(std::string(name) + "=" + c.command.args);
  return AtResult::ok();
}

AtResult profile(CommandContext& c) {
  if (c.isRead()) {
    c.info("+STPD: " + std::to_string(c.core.toolkit.profile.size() / 2) + "," + c.core.toolkit.profile);
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() == 2;
  const auto length = args.integer(0, ok, 1, 32);
  const auto hex = args.text(1);
  std::string octets;
  if (!ok || !length || !hex || !fromHex(*hex, octets) || octets.size() != static_cast<std::size_t>(*length)) {
    return badParameters();
  }
  c.core.toolkit.profile = *hex;
  return AtResult::ok();
}

AtResult fetch(CommandContext& c) {
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  const auto type = hexType(args.text(0));
  if (!args.valid() || !type) return badParameters();
  auto it = c.core.toolkit.pending.find(*type);
  if (it == c.core.toolkit.pending.end()) return AtResult::cmeError(cme::kOperationNotAllowed);
  std::string lines;
  for (const auto& line : it->second.lines) appendLine(lines, line);
  if (!lines.empty()) c.info(lines);
  return AtResult::ok();
}

AtResult terminalResponse(CommandContext& c) {
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() >= 2 && args.size() <= 4;
  const auto type = hexType(args.text(0));
  args.integer(1, ok, 0, 255);
  if (!ok || !type) return badParameters();
  record(c, "+STCR");
  c.core.toolkitAnswered(*type);
  return AtResult::ok();
}

AtResult tone(CommandContext& c) {
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() == 3;
  const auto mode = args.integer(0, ok, 0, 1);
  args.integer(1, ok, 0, 255);
  const auto duration = args.integer(2, ok, 0, 600000);
  if (!ok || !mode) return badParameters();
  record(c, "+STTONE");
  if (*mode == 1) {
    // The tone has played: the host hears of it and answers the command.
    ModemCore& core = c.core;
    core.scheduler.after(Milliseconds(*duration), [&core] { core.urc("+STTONE: 0"); });
  }
  return AtResult::ok();
}

}  // namespace

void registerToolkitCommands(CommandTable& t) {
  t.add("+STPD", profile);
  t.add("+STRT", [](CommandContext& c) {
    return numericSetting(c, "+STRT", 0, 255, [&](long v) { c.core.toolkit.responseTimer = static_cast<int>(v); },
                          [&] { return c.core.toolkit.responseTimer; });
  });
  t.add("+STGC", fetch);
  t.add("+STCR", terminalResponse);
  t.add("+STMS", [](CommandContext& c) {
    AtArguments args(c.command.args);
    bool ok = args.valid() && args.size() == 2;
    args.integer(0, ok, 0, 255);
    args.integer(1, ok, 0, 1);
    return ok ? record(c, "+STMS") : badParameters();
  });
  t.add("+STEV", [](CommandContext& c) {
    AtArguments args(c.command.args);
    return args.valid() && hexType(args.text(0)) ? record(c, "+STEV") : badParameters();
  });
  t.add("+STTONE", tone);
}

}  // namespace hdk::sim
