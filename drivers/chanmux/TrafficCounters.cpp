#include "TrafficCounters.h"

namespace chanmux {

void TrafficCounters::setNotification(Counter counter, MuxSignal* signal) {
  std::lock_guard lock(mutex_);
  notifications_[counter] = signal;
}

void TrafficCounters::add(Counter counter, uint32_t octets) {
  std::lock_guard lock(mutex_);
  values_[counter] += octets;
  if (values_[counter] - notified_[counter] > kNotifyStep) {
    notified_[counter] = values_[counter];
    if (notifications_[counter]) notifications_[counter]->set();
  }
}

uint32_t TrafficCounters::value(Counter counter) const {
  std::lock_guard lock(mutex_);
  return values_[counter];
}

std::array<uint32_t, 4> TrafficCounters::values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

void TrafficCounters::zero() {
  std::lock_guard lock(mutex_);
  values_ = {};
  notified_ = {};
}

}  // namespace chanmux
