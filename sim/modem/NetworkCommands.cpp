// Network registration and selection: 27.007 +CREG, +COPS, +CSQ.

#include <utility>

#include "modem/CommandHelpers.h"

namespace hdk::sim {
namespace {

AtResult registration(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isRead()) {
    std::string line = core.registrationLine("+CREG", core.urcConfig.creg, core.network.stat);
    line.insert(7, std::to_string(core.urcConfig.creg) + ",");
    c.info(line);
    return AtResult::ok();
  }
  return numericSetting(c, "+CREG", 0, 2, [&](long v) { core.urcConfig.creg = static_cast<int>(v); },
                        [&] { return core.urcConfig.creg; });
}

std::string operatorList(const ModemCore& core) {
  std::string list = "+COPS: ";
  if (core.network.coverage) {
    for (const auto& op : core.network.operators) {
      int stat = op.forbidden ? 3 : 1;
      if (core.network.registered() && op.numeric == core.network.currentOperator) stat = 2;
      list += "(" + std::to_string(stat) + "," + quoted(op.longName) + "," + quoted(op.shortName) + "," +
              quoted(op.numeric) + "),";
    }
  }
  return list + ",(0-4),(0-2)";
}

// Manual selection happens at once: the modem answers when it is registered
// with the chosen operator, or with the reason it is not.
AtResult selectManually(ModemCore& core, const OperatorInfo& op) {
  if (!core.network.coverage) return AtResult::cmeError(cme::kNoNetworkService);
  if (op.forbidden) return AtResult::cmeError(cme::kEmergencyCallsOnly);
  core.network.selectionMode = 1;
  core.network.manualOperator = op.numeric;
  if (core.network.registered() && core.network.currentOperator == op.numeric) return AtResult::ok();
  core.setRegistration(reg::kSearching);
  core.network.currentOperator = op.numeric;
  core.setRegistration(op.numeric == core.network.home ? reg::kHome : reg::kRoaming);
  core.announceOperatorName();
  return AtResult::ok();
}

AtResult selectOperator(CommandContext& c) {
  ModemCore& core = c.core;
  Network& net = core.network;
  if (c.isRead()) {
    const OperatorInfo* op = net.current();
    std::string line = "+COPS: " + std::to_string(net.selectionMode);
    if (op) line += "," + std::to_string(net.format) + "," + quoted(net.operatorName(*op));
    c.info(line);
    return AtResult::ok();
  }
  if (c.isTest()) {
    if (auto access = simAccess(core); !access.isOk()) return access;
    if (net.holdScans) {
      net.heldScans.push_back(c.channel.id());
      return AtResult::pending();
    }
    c.info(operatorList(core));
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 4;
  const auto mode = args.integer(0, ok, 0, 4);
  const auto format = args.integer(1, ok, 0, 2);
  const auto name = args.text(2);
  args.integer(3, ok, 0, 7);
  if (!ok || !mode) return badParameters();
  if (*mode == 3) {
    if (!format) return badParameters();
    net.format = static_cast<int>(*format);
    return AtResult::ok();
  }
  if (auto access = simAccess(core); !access.isOk()) return access;
  if (format) net.format = static_cast<int>(*format);
  switch (*mode) {
    case 0:
      net.selectionMode = 0;
      if (net.registered() && net.currentOperator == net.home) return AtResult::ok();
      core.startRegistration();
      return AtResult::ok();
    case 1:
    case 4: {
      // 27.007 7.3: <oper> is mandatory for modes 1 and 4.
      if (!name || !format) return badParameters();
      const OperatorInfo* op = net.findOperator(static_cast<int>(*format), *name);
      if (!op) {
        if (*mode == 4) {
          net.selectionMode = 0;
          core.startRegistration();
          return AtResult::ok();
        }
        return AtResult::cmeError(cme::kNoNetworkService);
      }
      return selectManually(core, *op);
    }
    case 2:
      net.selectionMode = 2;
      core.setRegistration(reg::kNotRegistered);
      return AtResult::ok();
  }
  return badParameters();
}

AtResult signalQuality(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CSQ: (0-31,99),(0-7,99)");
    return AtResult::ok();
  }
  if (!c.isAction()) return AtResult::error();
  const Network& net = c.core.network;
  const bool known = net.coverage && net.stat != reg::kNotRegistered;
  c.info("+CSQ: " + std::to_string(known ? net.rssi : 99) + "," + std::to_string(known ? net.ber : 99));
  return AtResult::ok();
}

}  // namespace

void ModemCore::finishOperatorScans() {
  network.holdScans = false;
  for (int id : std::exchange(network.heldScans, {})) {
    AtChannel* channel = hooks.channel(id);
    if (channel == nullptr) continue;
    channel->information(operatorList(*this));
    channel->complete(AtResult::ok());
  }
}

void registerNetworkCommands(CommandTable& t) {
  t.add("+CREG", registration);
  t.add("+COPS", selectOperator);
  t.add("+CSQ", signalQuality);
}

}  // namespace hdk::sim
