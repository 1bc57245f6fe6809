#include "modem/TypeOfAddress.h"
#include "modem/ModemCore.h"

#include "modem/GsmPacking.h"

namespace hdk::sim {

ModemCore::ModemCore(const ModemClock& clock, ModemSettings s)
    : settings(std::move(s)),
      scheduler(clock),
      sim(settings),
      network(settings),
      messages(settings.smsCapacity) {
  services.networkPassword = settings.networkPassword;
  messages.sca = settings.serviceCentre;
  messages.scaType = typeOfAddress(settings.serviceCentre);
  device.batteryLevel = settings.batteryLevel;
  device.batteryStatus = settings.batteryStatus;
  const auto start = parseTimeStamp(settings.networkTime);
  network_ = RunningTime{start.value_or(hostLocalTime()), clock.now()};
  if (sim.state() == SimCard::State::Ready) simUnlocked();
}

void ModemCore::urc(std::string_view text) {
  if (hooks.unsolicited) hooks.unsolicited(text);
}

void ModemCore::urcCode(AtResult::Kind kind, std::string_view text) {
  if (hooks.unsolicitedCode) hooks.unsolicitedCode(kind, text);
}

void ModemCore::urcTogether(const std::function<void()>& lines) {
  if (hooks.unsolicitedTogether) {
    hooks.unsolicitedTogether(lines);
  } else {
    lines();
  }
}

void ModemCore::restart() {
  scheduler.cancelAll();
  calls.clear();
  dataCallActive = false;
  // The power indication is kept across restarts so that the host hears _QPU.
  const bool powerIndication = urcConfig.powerIndication;
  urcConfig = UnsolicitedConfig{};
  urcConfig.powerIndication = powerIndication;
  characterSet = CharacterSet::Gsm;
  packet.attached = false;
  for (auto& [cid, context] : packet.contexts) context.active = false;
  network.stat = reg::kNotRegistered;
  network.gprsStat = reg::kNotRegistered;
  services.ussdSessionOpen = false;
  toolkit.pending.clear();
  toolkit.queued.clear();
  messages.cnmi[0] = messages.cnmi[1] = messages.cnmi[2] = messages.cnmi[3] = messages.cnmi[4] = 0;
  messages.cmgf = 0;
  messages.csdh = false;
  // Messages the host never acknowledged come again from the network; with
  // routing off now they land in storage.
  if (messages.awaitingAck) messages.heldForAck.push_front(std::move(*messages.awaitingAck));
  messages.awaitingAck.reset();
  releaseHeldMessages();
  sim.powerUp();
  if (sim.state() == SimCard::State::Ready) simUnlocked();
}

TimeStamp ModemCore::readTime(const RunningTime& clock) const {
  const auto elapsed = std::chrono::floor<std::chrono::seconds>(scheduler.clock().now() - clock.at);
  return clock.time.plusSeconds(elapsed.count());
}

TimeStamp ModemCore::networkTime() const { return readTime(network_); }

TimeStamp ModemCore::modemTime() const { return modemTimeSet_ ? readTime(*modemTimeSet_) : networkTime(); }

void ModemCore::setModemTime(const TimeStamp& time) { modemTimeSet_ = RunningTime{time, scheduler.clock().now()}; }

void ModemCore::simUnlocked() {
  scheduler.after(settings.simReadyDelay, [this] {
    if (sim.state() != SimCard::State::Ready) return;
    sim.setFilesReady(true);
    deliverHeldForSim();
    // A registration that was only waiting for the SIM's files completes now.
    if (network.stat == reg::kSearching && network.registrationDue) completeRegistration();
  });
  startRegistration();
}

void ModemCore::startRegistration() {
  if (sim.state() != SimCard::State::Ready || network.selectionMode == 2) return;
  if (!network.coverage) {
    setRegistration(reg::kSearching);
    return;
  }
  setRegistration(reg::kSearching);
  network.registrationDue = false;
  scheduler.after(settings.registrationDelay, [this] {
    if (network.stat != reg::kSearching) return;
    if (!sim.filesReady()) {
      network.registrationDue = true;
      return;
    }
    completeRegistration();
  });
}

void ModemCore::completeRegistration() {
  network.registrationDue = false;
  if (!network.coverage || sim.state() != SimCard::State::Ready) return;
  const std::string target = network.selectionMode == 1 ? network.manualOperator : network.home;
  const OperatorInfo* op = network.findOperator(2, target);
  if (!op || op->forbidden) {
    setRegistration(reg::kDenied);
    return;
  }
  network.currentOperator = op->numeric;
  setRegistration(op->numeric == network.home ? reg::kHome : reg::kRoaming);
  announceOperatorName();
}

std::string ModemCore::registrationLine(const char* prefix, int n, int stat) const {
  std::string line = std::string(prefix) + ": " + std::to_string(stat);
  if (n == 2 && (stat == reg::kHome || stat == reg::kRoaming)) {
    line += ",\"" + network.lac + "\",\"" + network.cellId + "\"";
  }
  return line;
}

void ModemCore::setRegistration(int stat) {
  const bool changed = network.stat != stat;
  network.stat = stat;
  if (changed && urcConfig.creg > 0) urc(registrationLine("+CREG", urcConfig.creg, stat));
  if (!network.registered()) {
    network.currentOperator.clear();
    if (packet.attached) setPacketRegistration(stat == reg::kSearching ? reg::kSearching : reg::kNotRegistered);
  } else {
    if (settings.gprsAutoAttach) packet.attached = true;
    if (packet.attached) setPacketRegistration(stat);
  }
}

void ModemCore::setPacketRegistration(int stat) {
  const bool changed = network.gprsStat != stat;
  network.gprsStat = stat;
  if (changed && urcConfig.cgreg > 0) urc(registrationLine("+CGREG", urcConfig.cgreg, stat));
}

void ModemCore::loseNetwork() {
  network.coverage = false;
  // Calls and data cannot survive the loss of the radio link.
  while (!calls.empty()) remoteHangUp(calls.all().front().index);
  if (dataCallActive && hooks.endData) hooks.endData(false);
  for (auto& [cid, context] : packet.contexts) context.active = false;
  // In manual selection the modem looks for no other operator: it stays
  // unregistered and not searching (27.007 <stat> 0) until the chosen one
  // is back or the user chooses again.
  if (network.stat != reg::kNotRegistered) {
    setRegistration(network.selectionMode == 1 ? reg::kNotRegistered : reg::kSearching);
  }
}

void ModemCore::returnNetwork() {
  network.coverage = true;
  if (!network.registered()) startRegistration();
}

void ModemCore::setSignal(int rssi, int ber) {
  network.rssi = rssi;
  network.ber = ber;
  if (urcConfig.signalIndication) urc("_QSIGQ: " + std::to_string(rssi) + "," + std::to_string(ber));
}

void ModemCore::setBattery(int level, int status) {
  device.batteryLevel = level;
  device.batteryStatus = status;
  if (urcConfig.batteryIndication) urc("_QBS: " + std::to_string(level) + "," + std::to_string(status));
}

void ModemCore::announceOperatorName() {
  const OperatorInfo* op = network.current();
  if (!op || !urcConfig.operatorNameIndication) return;
  // Coding 0: the name packed in the GSM 7-bit default alphabet (23.038 6.1.2.1).
  urc("_QPON: 0," + toHex(packSeptets(op->longName)) + "," + std::to_string(op->longName.size()));
}

}  // namespace hdk::sim
