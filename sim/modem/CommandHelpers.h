#pragma once
// Small helpers shared by the command handlers of every area.

#include <string>

#include "modem/AtChannel.h"
#include "modem/CommandTable.h"
#include "modem/ModemCore.h"

namespace hdk::sim {

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The error a command that needs the unlocked SIM gets, or OK.
inline AtResult simAccess(const ModemCore& core) {
  const int error = core.sim.accessError();
  return error ? AtResult::cmeError(error) : AtResult::ok();
}

inline AtResult messageAccess(const ModemCore& core) {
  const int error = core.sim.messageAccessError();
  return error ? AtResult::cmsError(error) : AtResult::ok();
}

inline AtResult badParameters() { return AtResult::cmeError(cme::kIncorrectParameters); }

// A "n" setting with a range: Set stores it, Read reports "<prefix>: <n>",
// Test reports the range.
template <typename Store, typename Load>
AtResult numericSetting(CommandContext& c, const char* prefix, long min, long max, Store store, Load load) {
  if (c.isRead()) {
    c.info(std::string(prefix) + ": " + std::to_string(load()));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info(std::string(prefix) + ": (" + std::to_string(min) + "-" + std::to_string(max) + ")");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 1;
  const auto value = args.integer(0, ok, min, max);
  if (!ok) return badParameters();
  store(value.value_or(min));
  return AtResult::ok();
}

}  // namespace hdk::sim
