// The control side of the modem: what the network, the remote party and the
// firmware do on their own, driven by a test or by a person through the
// standalone program.

#include "modem/TypeOfAddress.h"
#include "modem/Modem.h"

#include <algorithm>

namespace hdk::sim {

std::optional<int> Modem::incomingCall(const std::string& number, int cliValidity) {
  const auto index = core_.incomingCall(number, typeOfAddress(number), cliValidity);
  poll();
  return index;
}

void Modem::remoteAnswer(int index) {
  if (index == 0) {
    for (const auto& c : core_.calls.sorted()) {
      if (c.direction == 0 && (c.stat == callstat::kDialing || c.stat == callstat::kAlerting)) index = c.index;
    }
  }
  core_.remoteAnswer(index);
}

void Modem::remoteBusy(int index) {
  if (index == 0) {
    for (const auto& c : core_.calls.sorted()) {
      if (c.direction == 0 && (c.stat == callstat::kDialing || c.stat == callstat::kAlerting)) index = c.index;
    }
  }
  core_.remoteBusy(index);
}

void Modem::remoteHangUp(int index) {
  const Call* call = core_.calls.find(index);
  if (call && call->mode == 1 && data_) {
    endData();
    return;
  }
  core_.remoteHangUp(index);
}

std::optional<int> Modem::deliverMessage(const std::string& from, const std::string& text, int dcs, int firstOctet,
                                         const std::string& scts) {
  ShortMessage m;
  m.address = from;
  m.addressType = typeOfAddress(from);
  m.text = text;
  m.dcs = dcs;
  m.firstOctet = firstOctet;
  m.scts = scts;
  return deliverMessage(std::move(m));
}

std::optional<int> Modem::deliverMessage(ShortMessage m) {
  if (m.sca.empty()) {
    m.sca = core_.settings.serviceCentre;
    m.scaType = typeOfAddress(m.sca);
  }
  if (m.scts.empty()) m.scts = timeStampText(core_.networkTime());
  return core_.deliverMessage(std::move(m));
}

void Modem::statusReport(int reference, int status, const std::string& recipient) {
  ShortMessage r;
  r.firstOctet = 6;  // SMS-STATUS-REPORT, no more messages
  r.mr = reference;
  r.address = recipient;
  r.addressType = typeOfAddress(recipient);
  const auto& sent = core_.messages.sent;
  const auto submitted = std::find_if(sent.rbegin(), sent.rend(), [&](const ShortMessage& m) { return m.mr == reference; });
  r.dischargeTime = timeStampText(core_.networkTime());
  r.scts = submitted != sent.rend() && !submitted->scts.empty() ? submitted->scts : r.dischargeTime;
  r.status = status;
  core_.deliverStatusReport(std::move(r));
}

void Modem::broadcastPage(int serial, int id, int dcs, int page, int pages, const std::string& text) {
  core_.broadcastPage(serial, id, dcs, page, pages, text);
}

void Modem::setUssdAnswer(const std::string& request, int m, const std::string& text, int dcs) {
  core_.services.ussdAnswers[request] = UssdAnswer{m, text, dcs};
}

void Modem::ussdFromNetwork(int m, const std::string& text, int dcs) { core_.ussdFromNetwork(m, text, dcs); }

void Modem::toolkitCommand(int type, std::vector<std::string> lines) {
  core_.announceToolkit(ToolkitCommand{type, std::move(lines)});
}

void Modem::toolkitNotice(const std::string& line) { core_.urc(line); }

void Modem::loseNetwork() { core_.loseNetwork(); }

void Modem::returnNetwork() {
  core_.returnNetwork();
  poll();
}

void Modem::setSignal(int rssi, int ber) { core_.setSignal(rssi, ber); }

void Modem::setBattery(int level, int status) { core_.setBattery(level, status); }

void Modem::removeSim() {
  core_.sim.remove();
  core_.releaseAll();
  core_.setRegistration(reg::kNotRegistered);
  if (core_.urcConfig.csmins) core_.urc("+CSMINS: 0");
}

void Modem::insertSim() {
  core_.sim.insert();
  if (core_.urcConfig.csmins) core_.urc("+CSMINS: 1");
  if (core_.sim.state() == SimCard::State::Ready) core_.simUnlocked();
}

void Modem::dropDataCall() { endData(); }

void Modem::sendRaw(std::string_view bytes) { emit(bytes); }

void Modem::sendOnChannel(int dlci, std::string_view text) {
  if (AtChannel* c = channel(dlci)) c->unsolicited(text);
}

void Modem::crash() {
  // The firmware restarts in multiplexer mode with no DLC open, announces the
  // crash with its frame on DLCI 40 and leaves the marker for the host to find.
  data_.reset();
  channels_.clear();
  if (!mux_) startMultiplexer(core_.settings.n1);
  mux_->crash();
  core_.restart();
  core_.device.crashMarker = true;
  setLine(&ModemLines::dcd, false);
  setLine(&ModemLines::ri, false);
}

void Modem::powerDown() {
  if (core_.urcConfig.powerIndication) core_.urc("_QPD");
  cutPower();
}

void Modem::reset() {
  // The reset line stops the firmware where it stands: it announces nothing.
  cutPower();
  powerUp();
}

void Modem::cutPower() {
  core_.device.powered = false;
  data_.reset();
  channels_.clear();
  mux_.reset();
  core_.restart();
  core_.scheduler.cancelAll();
  setLine(&ModemLines::dsr, false);
  setLine(&ModemLines::cts, false);
}

void Modem::powerUp() {
  core_.device.powered = true;
  // The boot ROM runs first; a finished download is the firmware that starts.
  boot_.reset(core_.scheduler.clock().now());
  heldForBoot_.clear();
  if (const auto& flashed = boot_.flashedIdentity()) {
    core_.settings.firmwareRevision = flashed->revision;
    core_.settings.firmwareVersion = flashed->version;
  }
  raw_ = std::make_unique<AtChannel>(core_, kRawLine, [this](std::string_view b) { channelOutput(kRawLine, b); });
  core_.restart();
  setLine(&ModemLines::dsr, true);
  setLine(&ModemLines::cts, true);
  if (core_.urcConfig.powerIndication) core_.urc("_QPU");
}

std::optional<int> Modem::ringWake(const std::string& number) {
  if (mux_) mux_->sendFlags(4);
  return incomingCall(number);
}

void Modem::sendModemStatus(int dlci, std::uint8_t v24) {
  if (mux_) mux_->sendModemStatus(dlci, v24);
}

void Modem::sendFlowControl(bool on) {
  if (mux_) mux_->sendFlowControl(on);
}

void Modem::sendPowerSaving() {
  if (mux_) mux_->sendPowerSaving();
}

void Modem::sendCloseDown() {
  if (mux_) mux_->sendCloseDown();
}

void Modem::sendLineStatus(int dlci, std::uint8_t status) {
  if (mux_) mux_->sendLineStatus(dlci, status);
}

void Modem::sendTest(std::string_view pattern) {
  if (mux_) mux_->sendTest(pattern);
}

}  // namespace hdk::sim
