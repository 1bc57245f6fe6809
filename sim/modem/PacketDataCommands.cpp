// GPRS: 27.007 +CGDCONT, +CGQMIN, +CGQREQ, +CGATT, +CGACT, +CGREG, +CGCLASS,
// +CGSMS and the packet-data dial D*99#.

#include <algorithm>

#include "modem/CommandHelpers.h"

namespace hdk::sim {
namespace {

AtResult attach(ModemCore& core) {
  if (core.packet.attached && core.network.registered()) return AtResult::ok();
  if (auto access = simAccess(core); !access.isOk()) return access;
  if (!core.network.registered()) return AtResult::cmeError(cme::kNoNetworkService);
  core.packet.attached = true;
  core.setPacketRegistration(core.network.stat);
  return AtResult::ok();
}

void detach(ModemCore& core) {
  if (core.dataCallActive && core.hooks.endData) core.hooks.endData(true);
  for (auto& [cid, context] : core.packet.contexts) context.active = false;
  core.packet.attached = false;
  core.setPacketRegistration(reg::kNotRegistered);
}

AtResult defineContext(CommandContext& c) {
  PacketData& p = c.core.packet;
  if (c.isTest()) {
    c.info("+CGDCONT: (1-3),\"IP\",,,(0-1),(0-1)\r\n+CGDCONT: (1-3),\"PPP\",,,(0-1),(0-1)");
    return AtResult::ok();
  }
  if (c.isRead()) {
    std::string lines;
    for (const auto& [cid, context] : p.contexts) {
            appendLine(lines, "+CGDCONT: " + std::to_string(cid) + "," + quoted(context.type) + "," + quoted(context.apn) + ",\"\",0,0");
    }
    if (!lines.empty()) c.info(lines);
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 6;
  const auto cid = args.integer(0, ok, 1, PacketData::kMaxContexts);
  auto type = args.text(1);
  const auto apn = args.text(2);
  args.integer(4, ok, 0, 1);
  args.integer(5, ok, 0, 1);
  if (!ok || !cid) return badParameters();
  if (args.size() == 1) {
    // The special form "+CGDCONT=<cid>" undefines the context.
    if (p.contexts.count(static_cast<int>(*cid)) && p.contexts[static_cast<int>(*cid)].active) {
      return AtResult::cmeError(cme::kOperationNotAllowed);
    }
    p.contexts.erase(static_cast<int>(*cid));
    return AtResult::ok();
  }
  if (type) std::transform(type->begin(), type->end(), type->begin(), [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
  if (type && *type != "IP" && *type != "PPP") return badParameters();
  PdpContext& context = p.contexts[static_cast<int>(*cid)];
  context.type = type.value_or("IP");  // an omitted type takes the default
  context.apn = apn.value_or("");
  return AtResult::ok();
}

AtResult qualityOfService(CommandContext& c, const char* prefix, std::map<int, QualityOfService>& profiles) {
  if (c.isTest()) {
    c.info(std::string(prefix) + ": \"IP\",(0-3),(0-4),(0-5),(0-9),(0-18,31)");
    return AtResult::ok();
  }
  if (c.isRead()) {
    std::string lines;
    for (const auto& [cid, q] : profiles) {
            appendLine(lines, std::string(prefix) + ": " + std::to_string(cid) + "," + std::to_string(q.precedence) + "," +
               std::to_string(q.delay) + "," + std::to_string(q.reliability) + "," + std::to_string(q.peak) + "," +
               std::to_string(q.mean));
    }
    if (!lines.empty()) c.info(lines);
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 6;
  const auto cid = args.integer(0, ok, 1, PacketData::kMaxContexts);
  QualityOfService q;
  q.precedence = static_cast<int>(args.integer(1, ok, 0, 3).value_or(0));
  q.delay = static_cast<int>(args.integer(2, ok, 0, 4).value_or(0));
  q.reliability = static_cast<int>(args.integer(3, ok, 0, 5).value_or(0));
  q.peak = static_cast<int>(args.integer(4, ok, 0, 9).value_or(0));
  const auto mean = args.integer(5, ok, 0, 31);
  if (mean && *mean > 18 && *mean != 31) ok = false;
  q.mean = static_cast<int>(mean.value_or(0));
  if (!ok || !cid) return badParameters();
  if (args.size() == 1) {
    profiles.erase(static_cast<int>(*cid));
  } else {
    profiles[static_cast<int>(*cid)] = q;
  }
  return AtResult::ok();
}

AtResult attachment(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isRead()) {
    // The host's wish to be attached outlives the network; attached it is only
    // while the packet domain has it registered.
    const bool attached = core.packet.attached && core.network.registered();
    c.info(std::string("+CGATT: ") + (attached ? "1" : "0"));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("+CGATT: (0,1)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() == 1;
  const auto state = args.integer(0, ok, 0, 1);
  if (!ok || !state) return badParameters();
  if (*state == 0) {
    detach(core);
    return AtResult::ok();
  }
  return attach(core);
}

AtResult activation(CommandContext& c) {
  ModemCore& core = c.core;
  PacketData& p = core.packet;
  if (c.isRead()) {
    std::string lines;
    for (const auto& [cid, context] : p.contexts) {
            appendLine(lines, "+CGACT: " + std::to_string(cid) + "," + (context.active ? "1" : "0"));
    }
    if (!lines.empty()) c.info(lines);
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("+CGACT: (0,1)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() >= 1;
  const auto state = args.integer(0, ok, 0, 1);
  std::vector<int> cids;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (auto cid = args.integer(i, ok, 1, PacketData::kMaxContexts)) cids.push_back(static_cast<int>(*cid));
  }
  if (!ok || !state) return badParameters();
  if (cids.empty()) {
    for (const auto& [cid, context] : p.contexts) cids.push_back(cid);
  }
  for (int cid : cids) {
    if (!p.contexts.count(cid)) return AtResult::cmeError(cme::kUnspecifiedGprsError);
  }
  if (*state == 1) {
    // 27.007 10.1.10: activation attaches first when needed.
    if (auto attached = attach(core); !attached.isOk()) return attached;
  }
  for (int cid : cids) p.contexts[cid].active = *state == 1;
  return AtResult::ok();
}

AtResult packetRegistration(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isRead()) {
    std::string line = core.registrationLine("+CGREG", core.urcConfig.cgreg, core.network.gprsStat);
    line.insert(8, std::to_string(core.urcConfig.cgreg) + ",");
    c.info(line);
    return AtResult::ok();
  }
  return numericSetting(c, "+CGREG", 0, 2, [&](long v) { core.urcConfig.cgreg = static_cast<int>(v); },
                        [&] { return core.urcConfig.cgreg; });
}

AtResult mobileClass(CommandContext& c) {
  const auto& classes = c.core.settings.gprsClasses;
  if (c.isRead()) {
    c.info("+CGCLASS: " + quoted(c.core.network.gprsClass));
    return AtResult::ok();
  }
  if (c.isTest()) {
    std::string list;
    for (const auto& cls : classes) list += (list.empty() ? "" : ",") + quoted(cls);
    c.info("+CGCLASS: (" + list + ")");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  const auto cls = args.text(0);
  if (!args.valid() || args.size() != 1 || !cls) return badParameters();
  // 27.007 9.2.2: a class the mobile does not support is error 150.
  if (std::find(classes.begin(), classes.end(), *cls) == classes.end()) {
    return AtResult::cmeError(cme::kInvalidMobileClass);
  }
  c.core.network.gprsClass = *cls;
  return AtResult::ok();
}

AtResult smsService(CommandContext& c) {
  return numericSetting(c, "+CGSMS", 0, 3, [&](long v) { c.core.network.smsService = static_cast<int>(v); },
                        [&] { return c.core.network.smsService; });
}

}  // namespace

// D*99[*[<called_address>][*[<L2P>][*[<cid>]]]]# (27.007 10.2.1.1).
AtResult packetDial(CommandContext& c, const std::string& number) {
  ModemCore& core = c.core;
  if (core.dataCallActive) return AtResult::cmeError(cme::kOperationNotAllowed);
  int cid = 1;
  const std::string body = number.substr(1, number.size() - 2);
  std::size_t star = 0, fields = 0, last = 0;
  while ((star = body.find('*', last)) != std::string::npos) {
    ++fields;
    last = star + 1;
  }
  if (fields >= 3) {
    const std::string tail = body.substr(last);
    if (!tail.empty()) {
      if (tail.size() > 2 || tail.find_first_not_of("0123456789") != std::string::npos) return AtResult::cmeError(cme::kInvalidDialCharacters);
      cid = std::stoi(tail);
    }
  }
  if (cid < 1 || cid > PacketData::kMaxContexts) return AtResult::cmeError(cme::kUnspecifiedGprsError);
  if (auto attached = attach(core); !attached.isOk()) return attached;
  if (!core.packet.contexts.count(cid)) core.packet.contexts[cid] = PdpContext{};
  const int channelId = c.channel.id();
  core.scheduler.after(core.settings.dataConnectDelay, [&core, channelId, cid] {
    AtChannel* channel = core.hooks.channel(channelId);
    if (!channel) return;
    if (!core.packet.attached || !core.packet.contexts.count(cid)) {
      channel->complete(AtResult::noCarrier());
      return;
    }
    core.packet.contexts[cid].active = true;
    if (core.hooks.connectData) core.hooks.connectData(*channel, true);
    channel->complete(AtResult::connect());
  });
  return AtResult::pending();
}

void registerPacketDataCommands(CommandTable& t) {
  t.add("+CGDCONT", defineContext);
  t.add("+CGQMIN", [](CommandContext& c) { return qualityOfService(c, "+CGQMIN", c.core.packet.minimum); });
  t.add("+CGQREQ", [](CommandContext& c) { return qualityOfService(c, "+CGQREQ", c.core.packet.requested); });
  t.add("+CGATT", attachment);
  t.add("+CGACT", activation);
  t.add("+CGREG", packetRegistration);
  t.add("+CGCLASS", mobileClass);
  t.add("+CGSMS", smsService);
}

}  // namespace hdk::sim
