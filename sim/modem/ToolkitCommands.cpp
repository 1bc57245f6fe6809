// The SIM toolkit in the vendor's text dialect: +STPD (terminal profile), +STRT
// (response timer), +STGC (fetch a proactive command), +STCR (terminal
// response), +STMS (main menu selection), +STEV (event), +STTONE (play tone).
// The modem keeps what the host answered for the control side to read.

#include "modem/CharacterSet.h"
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

constexpr int kGetInkey = 0x22;
constexpr int kGetInput = 0x23;

// The fields of the fetch line of a pending command, after "+STGC: ".
AtArguments fetchedFields(const ToolkitCommand& command) {
  std::string_view line = command.lines.empty() ? std::string_view() : std::string_view(command.lines.front());
  const auto colon = line.find(':');
  line = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return AtArguments(line);
}

// One character of the answer's alphabet, as the host's character set
// carries it; a UCS2 answer may hold a character the default alphabet lacks.
bool oneCharacter(const std::string& host, const std::optional<std::string>& stored, CharacterSet set) {
  if (set == CharacterSet::Ucs2 && host.size() == 4) {
    std::string unit;
    return fromHex(host, unit);
  }
  return stored && (stored->size() == 1 || (stored->size() == 2 && (*stored)[0] == 0x1B));
}

// 51.014: the text of a successful answer fits the command it answers. GET
// INKEY takes one character of the asked alphabet (format 0 digits, "*",
// "#" and "+"; 1 the default alphabet; 2 UCS2) or, for a yes/no question
// (format 3), the byte 01 or 00 in hexadecimal; GET INPUT takes between its
// minimum and maximum characters.
bool answerFits(const ToolkitCommand& command, const AtArguments& answer, CharacterSet set) {
  bool ok = true;
  const auto result = answer.integer(1, ok, 0, 255);
  if (command.type != kGetInkey && command.type != kGetInput) return true;
  if (!ok || *result != 0) return true;  // refusals and "back" carry no text
  const auto host = answer.text(3);
  if (!host) return false;
  const auto stored = fromHostText(*host, set);
  const AtArguments asked = fetchedFields(command);
  if (command.type == kGetInput) {
    const auto min = asked.integer(6, ok, 0, 255);
    const auto max = asked.integer(7, ok, 0, 255);
    return ok && stored && stored->size() >= static_cast<std::size_t>(min.value_or(0)) &&
           stored->size() <= static_cast<std::size_t>(max.value_or(255));
  }
  const long format = asked.integer(3, ok, 0, 3).value_or(2);
  if (!ok) return false;
  if (format == 3) return stored && (*stored == "01" || *stored == "00");
  if (!oneCharacter(*host, stored, set)) return false;
  return format != 0 || (stored->size() == 1 && std::string_view("0123456789*#+").find((*stored)[0]) != std::string_view::npos);
}

AtResult terminalResponse(CommandContext& c) {
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  // type and result; then the chosen item's id (SELECT ITEM), or the
  // answer's text with its coding scheme before it
  bool ok = args.valid() && args.size() >= 2 && args.size() <= 4;
  const auto type = hexType(args.text(0));
  args.integer(1, ok, 0, 255);
  if (args.size() == 3) args.integer(2, ok, 0, 255);
  const auto coding = args.size() == 4 ? args.integer(2, ok, 0, 255) : std::nullopt;
  if (coding && *coding != 0 && *coding != 4 && *coding != 8) ok = false;
  if (!ok || !type) return badParameters();
  const auto pending = c.core.toolkit.pending.find(*type);
  if (pending != c.core.toolkit.pending.end() && !answerFits(pending->second, args, c.core.characterSet)) {
    return badParameters();
  }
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
