// The jacket's vendor commands ("_Q..."): indications, SIM readiness, band,
// versions, the call list and the vibrator; and the voice-mail query +CCVM.
// No standard defines them; their forms are those the host's side expects.

#include "modem/CommandHelpers.h"

namespace hdk::sim {
namespace {

AtResult indication(CommandContext& c, const char* name, bool& flag) {
  return numericSetting(c, name, 0, 1, [&](long v) { flag = v == 1; }, [&] { return flag ? 1 : 0; });
}

AtResult simReadiness(CommandContext& c) {
  if (!c.isAction()) return AtResult::error();
  const SimCard& sim = c.core.sim;
  // SIM: 2 no SIM, 1 ready, 0 not yet; then phone book and messages ready.
  // The card is ready once it answers the modem, which is when its PIN state
  // can be asked ("+CPIN?"): also while it waits for the PIN or PUK. A card
  // blocked for good never becomes ready.
  const int simField = !sim.inserted() ? 2 : sim.state() == SimCard::State::Blocked ? 0 : 1;
  const int files = sim.filesReady() ? 1 : 0;
  c.info("_QBLS: " + std::to_string(simField) + "," + std::to_string(files) + "," + std::to_string(files));
  return AtResult::ok();
}

AtResult version(CommandContext& c, const char* prefix, const std::string& text) {
  if (!c.isAction()) return AtResult::error();
  c.info(std::string(prefix) + ": " + text);
  return AtResult::ok();
}

AtResult callList(CommandContext& c) {
  if (!c.isAction()) return AtResult::error();
  std::string lines;
  for (const auto& call : c.core.calls.sorted()) {
        appendLine(lines, "_QLCC: " + std::to_string(call.index) + "," + std::to_string(call.direction) + "," +
             std::to_string(call.stat) + "," + std::to_string(call.mode) + "," + (call.multiparty ? "1" : "0"));
  }
  if (!lines.empty()) c.info(lines);
  return AtResult::ok();
}

AtResult vibratorLevel(CommandContext& c) {
  DeviceStatus& d = c.core.device;
  if (c.isRead()) {
    c.info("_QVDC: " + std::to_string(d.vibratorLevel));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("_QVDC: (10-90),(0-1)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const auto level = args.integer(0, ok, 10, 90);
  args.integer(1, ok, 0, 1);
  if (!ok || !level) return badParameters();
  d.vibratorLevel = static_cast<int>(*level);
  return AtResult::ok();
}

AtResult vibrator(CommandContext& c) {
  DeviceStatus& d = c.core.device;
  if (c.isRead()) {
    c.info(std::string("_QIVC: ") + (d.vibratorRunning ? "1" : "0"));
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const auto run = args.integer(0, ok, 0, 1);
  const auto continuous = args.integer(1, ok, 0, 1);
  if (!ok || !run) return badParameters();
  // "_QIVC=1,0" runs the vibrator once; "_QIVC=1" keeps it running.
  d.vibratorRunning = *run == 1 && continuous.value_or(1) == 1;
  return AtResult::ok();
}

AtResult band(CommandContext& c) {
  return numericSetting(c, "_QSBM", 1, 5, [&](long v) { c.core.network.band = static_cast<int>(v); },
                        [&] { return c.core.network.band; });
}

AtResult voiceMail(CommandContext& c) {
  if (c.isRead()) {
    c.info("+CCVM: 1," + quoted(c.core.settings.voiceMailNumber));
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid();
  args.integer(0, ok, 0, 1);
  const auto number = args.text(1);
  if (!ok) return badParameters();
  if (number) c.core.settings.voiceMailNumber = *number;
  return AtResult::ok();
}

}  // namespace

void registerVendorCommands(CommandTable& t) {
  t.add("_QPDI", [](CommandContext& c) { return indication(c, "_QPDI", c.core.urcConfig.powerIndication); });
  t.add("_QBSI", [](CommandContext& c) { return indication(c, "_QBSI", c.core.urcConfig.batteryIndication); });
  t.add("_QSQI", [](CommandContext& c) { return indication(c, "_QSQI", c.core.urcConfig.signalIndication); });
  t.add("_QBBCCI", [](CommandContext& c) { return indication(c, "_QBBCCI", c.core.urcConfig.callStatusIndication); });
  t.add("_QPONI", [](CommandContext& c) {
    const bool was = c.core.urcConfig.operatorNameIndication;
    AtResult result = indication(c, "_QPONI", c.core.urcConfig.operatorNameIndication);
    if (!was && c.core.urcConfig.operatorNameIndication) c.core.announceOperatorName();
    return result;
  });
  t.add("_QBLS", simReadiness);
  t.add("_QFPV", [](CommandContext& c) { return version(c, "_QFPV", c.core.settings.firmwareVersion); });
  t.add("_QHWV", [](CommandContext& c) { return version(c, "_QHWV", c.core.settings.hardwareVersion); });
  t.add("_QLCC", callList);
  t.add("_QVDC", vibratorLevel);
  t.add("_QIVC", vibrator);
  t.add("_QSBM", band);
  t.add("_QCLNMI", [](CommandContext& c) {
    if (!c.isAction()) return AtResult::error();
    ++c.core.device.clnmiRequests;
    return AtResult::ok();
  });
  t.add("+CCVM", voiceMail);
}

}  // namespace hdk::sim
