#include "MPXOpenHead.h"

namespace chanmux {

MPXOpenHead::MPXOpenHead(MuxEnvironment& environment, uint8_t slot)
    : slot_(slot),
      dlcis_{slot, slot, slot},
      currentDlci_(slot),
      wakeSignal_(environment.createSignal(false, false)),
      readSignal_(environment.createSignal(true, false), wakeSignal_.get()),
      commSignal_(environment.createSignal(true, false), wakeSignal_.get()) {}

void MPXOpenHead::setDlcis(uint8_t at, uint8_t gsmData, uint8_t gprsData) {
  std::lock_guard lock(mutex_);
  dlcis_[0] = at;
  dlcis_[1] = gsmData;
  dlcis_[2] = gprsData;
  currentDlci_ = at;
  selected_ = Channel::At;
}

uint8_t MPXOpenHead::dlciOf(Channel channel) const {
  std::lock_guard lock(mutex_);
  return dlcis_[static_cast<size_t>(channel)];
}

uint8_t MPXOpenHead::currentDlci() const {
  std::lock_guard lock(mutex_);
  return currentDlci_;
}

Channel MPXOpenHead::selectedChannel() const {
  std::lock_guard lock(mutex_);
  return selected_;
}

void MPXOpenHead::selectChannel(Channel channel) {
  std::lock_guard lock(mutex_);
  selected_ = channel;
  currentDlci_ = dlcis_[static_cast<size_t>(channel)];
}

void MPXOpenHead::setCurrentDlci(uint8_t dlci) {
  std::lock_guard lock(mutex_);
  currentDlci_ = dlci;
}

bool MPXOpenHead::ownsDlci(uint8_t dlci) const {
  std::lock_guard lock(mutex_);
  return dlci == dlcis_[0] || dlci == dlcis_[1] || dlci == dlcis_[2];
}

uint8_t MPXOpenHead::signalsSent() const {
  std::lock_guard lock(mutex_);
  return signalsSent_;
}

uint8_t MPXOpenHead::signalsReceived() const {
  std::lock_guard lock(mutex_);
  return signalsReceived_;
}

void MPXOpenHead::setSignalsSent(uint8_t signals) {
  std::lock_guard lock(mutex_);
  signalsSent_ = signals;
}

uint8_t MPXOpenHead::exchangeSignalsReceived(uint8_t signals) {
  std::lock_guard lock(mutex_);
  const uint8_t old = signalsReceived_;
  signalsReceived_ = signals;
  return old;
}

size_t MPXOpenHead::deliver(std::span<const uint8_t> octets, bool& flowOff) {
  std::lock_guard lock(mutex_);
  const size_t stored = ring_.push(octets);
  if (stored > 0) readSignal_.set();
  flowOff = false;
  if (!flowedOff_ && ring_.count() > kFlowOffThreshold) {
    flowedOff_ = true;
    signalsSent_ |= kV24Fc;
    flowOff = true;
  }
  return octets.size() - stored;
}

bool MPXOpenHead::releaseFlowLocked() {
  if (!flowedOff_ || ring_.count() > kFlowOffThreshold) return false;
  flowedOff_ = false;
  signalsSent_ &= static_cast<uint8_t>(~kV24Fc);
  return true;
}

size_t MPXOpenHead::ReadData(std::span<uint8_t> out, bool& flowOn) {
  std::lock_guard lock(mutex_);
  const size_t n = ring_.pop(out);
  // Only an empty buffer clears the read signal, under the same lock as the
  // delivery that sets it, so a waiter never sleeps on buffered data.
  if (ring_.count() == 0) readSignal_.reset();
  flowOn = releaseFlowLocked();
  return n;
}

void MPXOpenHead::purge(bool& flowOn) {
  std::lock_guard lock(mutex_);
  ring_.clear();
  pendingEvents_ = 0;
  readSignal_.reset();
  flowOn = releaseFlowLocked();
}

size_t MPXOpenHead::buffered() const {
  std::lock_guard lock(mutex_);
  return ring_.count();
}

bool MPXOpenHead::flowedOff() const {
  std::lock_guard lock(mutex_);
  return flowedOff_;
}

void MPXOpenHead::addEvents(uint32_t events) {
  std::lock_guard lock(mutex_);
  pendingEvents_ |= events;
  commSignal_.set();
}

uint32_t MPXOpenHead::takeEvents() {
  std::lock_guard lock(mutex_);
  const uint32_t events = pendingEvents_;
  pendingEvents_ = 0;
  return events;
}

}  // namespace chanmux

namespace chanmux {

void MPXOpenHead::setSavedWrite(std::span<const uint8_t> octets) {
  std::lock_guard lock(mutex_);
  savedWrite_.assign(octets.begin(), octets.end());
}

std::vector<uint8_t> MPXOpenHead::savedWrite() const {
  std::lock_guard lock(mutex_);
  return savedWrite_;
}

}  // namespace chanmux
