// Voice and data calls: V.250 D, A, H and 27.007 +CHLD, +CLCC, +CHUP, +CLIP,
// +COLP, +CRC, +VTS, +VTD, +CLVL, +CMUT.

#include "modem/CommandHelpers.h"
#include "modem/DialString.h"
#include "modem/ToneString.h"

namespace hdk::sim {

AtResult executeServiceString(CommandContext& c, const std::string& text);  // ServiceCommands.cpp
AtResult packetDial(CommandContext& c, const std::string& number);          // PacketDataCommands.cpp

namespace {

AtResult dataCall(CommandContext& c, const std::string& number) {
  ModemCore& core = c.core;
  if (core.dataCallActive || !core.calls.empty()) return AtResult::cmeError(cme::kOperationNotAllowed);
  Call* call = core.dial(number, typeOfAddress(number), false);
  if (!call) return AtResult::cmeError(cme::kOperationNotAllowed);
  const int index = call->index;
  const int channelId = c.channel.id();
  core.scheduler.after(core.settings.dataConnectDelay, [&core, channelId, index] {
    AtChannel* channel = core.hooks.channel(channelId);
    Call* placed = core.calls.find(index);
    if (!channel) {
      if (placed) core.releaseCall(index);
      return;
    }
    if (!placed) {
      channel->complete(AtResult::noCarrier());
      return;
    }
    if (placed->timer) core.scheduler.cancel(*placed->timer);
    placed->timer.reset();
    placed->stat = callstat::kActive;
    if (core.hooks.connectData) core.hooks.connectData(*channel, false);
    channel->complete(AtResult::connect("9600"));
  });
  return AtResult::pending();
}

AtResult dial(CommandContext& c) {
  ModemCore& core = c.core;
  DialString dial = parseDialString(c.command.args);
  if (dial.invalid) return AtResult::cmeError(cme::kInvalidDialCharacters);
  if (dial.phoneBookIndex) {
    if (auto access = simAccess(core); !access.isOk()) return access;
    const PhoneBookEntry* entry = core.sim.book(core.sim.selectedBook).at(*dial.phoneBookIndex);
    if (!entry) return AtResult::cmeError(cme::kInvalidIndex);
    dial.number = entry->number;
  }
  if (dial.number.empty()) return AtResult::error();
  if (dial.number.size() > 40) return AtResult::cmeError(cme::kDialStringTooLong);
  // 22.030 Annex B: "*31#<number>" and "#31#<number>" set CLIR for one call
  // ("#31#" hides the number), as the dial string's "I" and "i" do (27.007 6.2).
  bool numberHidden = dial.clirInvoke;
  if (dial.number.size() > 4 && (dial.number.starts_with("*31#") || dial.number.starts_with("#31#"))) {
    numberHidden = dial.number[0] == '#';
    dial.number.erase(0, 4);
  }
  if (dial.isServiceString() && !dial.isPacketDial()) return executeServiceString(c, dial.number);
  if (!dial.isEmergency()) {
    if (auto access = simAccess(core); !access.isOk()) return access;
    if (!core.network.registered()) return AtResult::cmeError(cme::kNoNetworkService);
  }
  if (!c.command.voiceDial) {
    if (dial.isPacketDial()) return packetDial(c, dial.number);
    return dataCall(c, dial.number);
  }
  if (core.sim.fixedDialing() && !dial.isEmergency()) {
    bool allowed = false;
    PhoneBook& fd = core.sim.book("FD");
    for (int i = 1; i <= fd.capacity() && !allowed; ++i) {
      if (const PhoneBookEntry* e = fd.at(i)) allowed = dial.number.starts_with(e->number);
    }
    if (!allowed) return AtResult::cmeError(cme::kOperationNotAllowed);
  }
  // A new call needs the conversation in progress held first (+CHLD=2).
  if (core.calls.count(callstat::kActive) || core.calls.count(callstat::kDialing) || core.calls.count(callstat::kAlerting)) {
    return AtResult::cmeError(cme::kOperationNotAllowed);
  }
  // 27.007 6.2: OK as soon as the call is set up; the answer comes as +COLP.
  Call* call = core.dial(dial.number, typeOfAddress(dial.number), true);
  if (!call) return AtResult::cmeError(cme::kOperationNotAllowed);
  call->numberHidden = numberHidden;
  return AtResult::ok();
}

AtResult answer(CommandContext& c) {
  Call* call = c.core.calls.findByStat(callstat::kIncoming);
  if (!call) return AtResult::cmeError(cme::kOperationNotAllowed);
  if (call->timer) c.core.scheduler.cancel(*call->timer);
  call->timer.reset();
  call->stat = callstat::kActive;
  if (c.core.hooks.ringIndicator) c.core.hooks.ringIndicator(false);
  return AtResult::ok();
}

AtResult hangUp(CommandContext& c) {
  if (!c.command.args.empty() && c.command.args != "0") return AtResult::error();
  if (c.core.dataCallActive && c.core.hooks.endData) c.core.hooks.endData(true);
  c.core.releaseAll();
  return AtResult::ok();
}

void refreshMultiparty(CallList& calls) {
  for (int stat : {callstat::kActive, callstat::kHeld}) {
    if (calls.count(stat) < 2) {
      for (auto& call : calls.all()) {
        if (call.stat == stat) call.multiparty = false;
      }
    }
  }
}

void setAll(CallList& calls, int from, int to) {
  for (auto& call : calls.all()) {
    if (call.stat == from) call.stat = to;
  }
}

void releaseAllWith(ModemCore& core, int stat) {
  for (const auto& call : core.calls.sorted()) {
    if (call.stat == stat) core.releaseCall(call.index);
  }
}

// 27.007 7.13 / 22.030 6.5.5.1.
AtResult callHold(CommandContext& c) {
  ModemCore& core = c.core;
  CallList& calls = core.calls;
  if (c.isTest()) {
    c.info("+CHLD: (0,1,1x,2,2x,3,4)");
    return AtResult::ok();
  }
  if (!c.isSet() && !c.isAction()) return AtResult::error();
  const std::string n = c.command.args.empty() ? "0" : c.command.args;
  if (n.size() > 2 || n.find_first_not_of("0123456789") != std::string::npos) return badParameters();
  if (core.behaviour.failNextHold) {
    const int error = *core.behaviour.failNextHold;
    core.behaviour.failNextHold.reset();
    return AtResult::cmeError(error);
  }
  const AtResult refused = AtResult::cmeError(cme::kOperationNotAllowed);
  Call* waiting = calls.findByStat(callstat::kWaiting);
  if (!waiting) waiting = calls.findByStat(callstat::kIncoming);
  const int active = calls.count(callstat::kActive);
  const int held = calls.count(callstat::kHeld);
  auto accept = [&](Call* call) {
    if (call->timer) core.scheduler.cancel(*call->timer);
    call->timer.reset();
    call->stat = callstat::kActive;
  };
  if (n.size() == 2) {
    const int x = n[1] - '0';
    Call* call = calls.find(x);
    if (!call) return refused;
    if (n[0] == '1') {
      core.releaseCall(x);
      return AtResult::ok();
    }
    if (n[0] != '2' || (call->stat != callstat::kActive && call->stat != callstat::kHeld)) return refused;
    if (call->stat == callstat::kActive && active == 1) return refused;  // nothing to split from
    setAll(calls, callstat::kActive, callstat::kHeld);
    call->stat = callstat::kActive;
    call->multiparty = false;
    refreshMultiparty(calls);
    return AtResult::ok();
  }
  switch (n[0]) {
    case '0':
      if (waiting) {
        core.releaseCall(waiting->index);  // user determined user busy
      } else if (held) {
        releaseAllWith(core, callstat::kHeld);
      } else {
        return refused;
      }
      return AtResult::ok();
    case '1':
      if (!active && !held && !waiting) return refused;
      releaseAllWith(core, callstat::kActive);
      if (waiting) {
        accept(waiting);
      } else {
        setAll(calls, callstat::kHeld, callstat::kActive);
      }
      return AtResult::ok();
    case '2':
      if (!active && !held && !waiting) return refused;
      setAll(calls, callstat::kHeld, callstat::kActive + 100);
      setAll(calls, callstat::kActive, callstat::kHeld);
      if (waiting) {
        setAll(calls, callstat::kActive + 100, callstat::kHeld);
        accept(waiting);
      } else {
        setAll(calls, callstat::kActive + 100, callstat::kActive);
      }
      return AtResult::ok();
    case '3':
      if (!active || !held) return refused;
      setAll(calls, callstat::kHeld, callstat::kActive);
      for (auto& call : calls.all()) {
        if (call.stat == callstat::kActive) call.multiparty = true;
      }
      return AtResult::ok();
    case '4': {
      // Explicit call transfer joins the held call with the active (or the
      // alerting) one and leaves both.
      Call* other = calls.findByStat(callstat::kActive);
      if (!other) other = calls.findByStat(callstat::kAlerting);
      Call* heldCall = calls.findByStat(callstat::kHeld);
      if (!other || !heldCall || calls.all().size() != 2) return refused;
      core.releaseAll();
      return AtResult::ok();
    }
    default:
      return refused;
  }
}

AtResult currentCalls(CommandContext& c) {
  if (c.isTest()) return AtResult::ok();
  if (!c.isAction()) return AtResult::error();
  std::string lines;
  for (const auto& call : c.core.calls.sorted()) {
        appendLine(lines, c.core.callLine("+CLCC", call));
  }
  if (!lines.empty()) c.info(lines);
  return AtResult::ok();
}

AtResult presentation(CommandContext& c, const char* prefix, bool& flag) {
  if (c.isRead()) {
    c.info(std::string(prefix) + ": " + (flag ? "1" : "0") + ",1");  // provisioned
    return AtResult::ok();
  }
  return numericSetting(c, prefix, 0, 1, [&](long v) { flag = v == 1; }, [&] { return flag ? 1 : 0; });
}

AtResult tone(CommandContext& c) {
  if (c.isTest()) {
    c.info("+VTS: (0-9,#,*,A-D),(0-255)");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  const auto tones = parseToneString(c.command.args);
  if (!tones) return badParameters();
  if (tones->dualTone) return AtResult::cmeError(cme::kOperationNotSupported);
  if (!c.core.calls.count(callstat::kActive)) return AtResult::cmeError(cme::kOperationNotAllowed);
  DeviceStatus& device = c.core.device;
  for (const DtmfTone& t : tones->tones) {
    device.tonesSent.push_back(t.tone);
    device.toneTenths.push_back(t.tenths ? t.tenths : device.toneDuration);
  }
  return AtResult::ok();
}

// 27.007 C.2.12: answered with the bare number, as the other voice commands
// of that annex are.
AtResult toneDuration(CommandContext& c) {
  if (c.isRead()) {
    c.info(std::to_string(c.core.device.toneDuration));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("(0-255)");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() == 1;
  const auto value = args.integer(0, ok, 0, 255);
  if (!ok || !value) return badParameters();
  c.core.device.toneDuration = static_cast<int>(*value);
  return AtResult::ok();
}

}  // namespace

void registerCallCommands(CommandTable& t) {
  t.add("D", dial);
  t.add("A", answer);
  t.add("H", hangUp);
  t.add("O", [](CommandContext& c) {
    if (!c.command.args.empty() && c.command.args != "0") return AtResult::error();
    if (!c.core.hooks.resumeData || !c.core.hooks.resumeData(c.channel)) return AtResult::noCarrier();
    return AtResult::connect();
  });
  t.add("+CHUP", [](CommandContext& c) {
    if (c.isTest()) return AtResult::ok();
    if (c.core.dataCallActive && c.core.hooks.endData) c.core.hooks.endData(true);
    c.core.releaseAll();
    return AtResult::ok();
  });
  t.add("+CHLD", callHold);
  t.add("+CLCC", currentCalls);
  t.add("+CLIP", [](CommandContext& c) { return presentation(c, "+CLIP", c.core.urcConfig.clip); });
  t.add("+COLP", [](CommandContext& c) { return presentation(c, "+COLP", c.core.urcConfig.colp); });
  t.add("+CRC", [](CommandContext& c) {
    return numericSetting(c, "+CRC", 0, 1, [&](long v) { c.core.urcConfig.crc = v == 1; },
                          [&] { return c.core.urcConfig.crc ? 1 : 0; });
  });
  t.add("+VTS", tone);
  t.add("+VTD", toneDuration);
  t.add("+CLVL", [](CommandContext& c) {
    return numericSetting(c, "+CLVL", 0, 9, [&](long v) { c.core.device.speakerLevel = static_cast<int>(v); },
                          [&] { return c.core.device.speakerLevel; });
  });
  t.add("+CMUT", [](CommandContext& c) {
    return numericSetting(c, "+CMUT", 0, 1, [&](long v) { c.core.device.muted = v == 1; },
                          [&] { return c.core.device.muted ? 1 : 0; });
  });
}

}  // namespace hdk::sim
