#include "hdk/SimulatedJacket.h"

#include "sim/pccard/CardImages.h"

namespace hdk::hw {

SimulatedJacket::SimulatedJacket(sim::Clock& clock, sim::ModemSettings settings)
    : modemClock_(clock), modem_(modemClock_, std::move(settings)), line_(modem_, clock), uart_(clock) {
  uart_.connect(&line_);
  insertCard();
}

SimulatedJacket::~SimulatedJacket() {
  socket_->remove();
  uart_.connect(nullptr);
}

bool SimulatedJacket::setPower(bool on) {
  line_.setPower(on);
  return true;
}

// The interrupt controls only gate the jacket's line to the processor, which
// the simulated card does not model beyond keeping the setting.
bool SimulatedJacket::setInterruptEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  interruptEnabled_ = enabled;
  return true;
}

bool SimulatedJacket::setInterruptWakeup(bool wakeup) {
  std::lock_guard lock(mutex_);
  interruptWakeup_ = wakeup;
  return true;
}

std::optional<std::vector<uint8_t>> SimulatedJacket::readAttributes(uint32_t offset, uint32_t count) {
  std::vector<uint8_t> octets;
  octets.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto octet = socket_->readAttribute(offset + i);
    if (!octet) return std::nullopt;
    octets.push_back(*octet);
  }
  return octets;
}

bool SimulatedJacket::writeAttribute(uint32_t offset, uint8_t value) {
  return socket_->writeAttribute(offset, value);
}

bool SimulatedJacket::interruptEnabled() const {
  std::lock_guard lock(mutex_);
  return interruptEnabled_;
}

bool SimulatedJacket::interruptWakeup() const {
  std::lock_guard lock(mutex_);
  return interruptWakeup_;
}

void SimulatedJacket::insertCard() { socket_->insert(sim::makeJacketCard(uart_, &line_)); }

}  // namespace hdk::hw
