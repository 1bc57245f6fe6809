// V.250 basic commands and the 27.007 settings of the channel itself (+CMEE,
// +CMUX).

#include "modem/CommandHelpers.h"

namespace hdk::sim {
namespace {

// A basic command's number: nothing for an empty argument, -1 when it is not
// one of the accepted values.
int basicValue(const AtCommand& command, int max) {
  if (command.args.empty()) return 0;
  if (command.args.size() > 3) return -1;
  const int value = std::stoi(command.args);
  return value <= max ? value : -1;
}

AtResult flag(CommandContext& c, bool& target) {
  const int value = basicValue(c.command, 1);
  if (value < 0) return AtResult::error();
  target = value == 1;
  return AtResult::ok();
}

AtResult number(CommandContext& c, int max, int& target) {
  const int value = basicValue(c.command, max);
  if (value < 0) return AtResult::error();
  target = value;
  return AtResult::ok();
}

char digitText(int value, int place) { return static_cast<char>('0' + (value / place) % 10); }

AtResult sRegister(CommandContext& c) {
  const int reg = std::stoi(c.command.name.substr(1));
  if (reg > 12) return AtResult::error();
  int& value = c.channel.settings().s[reg];
  switch (c.command.form) {
    case AtCommand::Form::Read:
      c.info(std::string{digitText(value, 100), digitText(value, 10), digitText(value, 1)});
      return AtResult::ok();
    case AtCommand::Form::Test:
      c.info("S" + std::to_string(reg) + ": (0-255)");
      return AtResult::ok();
    case AtCommand::Form::Set: {
      if (c.command.args.size() > 3) return AtResult::error();
      const int v = c.command.args.empty() ? 0 : std::stoi(c.command.args);
      if (v > 255) return AtResult::error();
      value = v;
      return AtResult::ok();
    }
    case AtCommand::Form::Action:
      break;
  }
  return AtResult::error();
}

AtResult multiplexer(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CMUX: (0),(0),(1-5),(1-127),(1-255),(0-100),(2-255),(1-255),(1-7)");
    return AtResult::ok();
  }
  if (c.isRead()) {
    c.info("+CMUX: 0,0,5," + std::to_string(c.core.settings.n1) + ",10,3,30,10,2");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 9;
  // Only the basic option with UIH frames is offered; information fields stay
  // within one length octet.
  const auto mode = args.integer(0, ok, 0, 0);
  args.integer(1, ok, 0, 0);
  args.integer(2, ok, 1, 5);
  const auto n1 = args.integer(3, ok, 1, 127);
  for (std::size_t i = 4; i < args.size(); ++i) args.integer(i, ok, 0, 255);
  if (!ok || !mode) return badParameters();
  const std::size_t frameSize = n1 ? static_cast<std::size_t>(*n1) : c.core.settings.n1;
  if (!c.core.hooks.startMultiplexer || !c.core.hooks.startMultiplexer(frameSize)) {
    return AtResult::cmeError(cme::kOperationNotAllowed);
  }
  return AtResult::ok();
}

}  // namespace

void registerBasicCommands(CommandTable& t) {
  t.add("E", [](CommandContext& c) { return flag(c, c.channel.settings().echo); });
  t.add("V", [](CommandContext& c) { return flag(c, c.channel.settings().verbose); });
  t.add("Q", [](CommandContext& c) { return flag(c, c.channel.settings().quiet); });
  t.add("X", [](CommandContext& c) { return number(c, 4, c.channel.settings().resultSet); });
  t.add("&C", [](CommandContext& c) { return number(c, 1, c.channel.settings().dcdMode); });
  t.add("&D", [](CommandContext& c) { return number(c, 2, c.channel.settings().dtrMode); });
  t.add("L", [](CommandContext& c) { int ignored = 0; return number(c, 3, ignored); });
  t.add("M", [](CommandContext& c) { int ignored = 0; return number(c, 2, ignored); });
  t.add("&W", [](CommandContext& c) { int ignored = 0; return number(c, 0, ignored); });
  t.add("Z", [](CommandContext& c) {
    if (basicValue(c.command, 0) < 0) return AtResult::error();
    c.channel.resetSettings();
    return AtResult::ok();
  });
  t.add("&F", [](CommandContext& c) {
    if (basicValue(c.command, 0) < 0) return AtResult::error();
    c.channel.resetSettings();
    return AtResult::ok();
  });
  t.add("S", sRegister);
  t.add("+CMEE", [](CommandContext& c) {
    return numericSetting(c, "+CMEE", 0, 2, [&](long v) { c.channel.settings().cmee = static_cast<int>(v); },
                          [&] { return c.channel.settings().cmee; });
  });
  t.add("+CMUX", multiplexer);
  t.add("+CSCS", [](CommandContext& c) {
    if (c.isTest()) {
      c.info(std::string("+CSCS: ") + characterSetList());
      return AtResult::ok();
    }
    if (c.isRead()) {
      c.info(std::string("+CSCS: \"") + characterSetName(c.core.characterSet) + "\"");
      return AtResult::ok();
    }
    if (!c.isSet()) return AtResult::error();
    AtArguments args(c.command.args);
    const auto name = args.text(0);
    if (!args.valid() || args.size() != 1 || !name) return badParameters();
    const auto set = characterSetNamed(*name);
    if (!set) return AtResult::cmeError(cme::kOperationNotSupported);
    c.core.characterSet = *set;
    return AtResult::ok();
  });
}

}  // namespace hdk::sim
