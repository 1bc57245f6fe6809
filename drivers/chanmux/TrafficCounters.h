// Octets of the data channels sent and received, with a notification each
// time a counter has grown by more than 50 since the last one (the named
// events "EV_GSM_TXCOUNT_UPDATE" ... that the statistics watch).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "MuxEnvironment.h"

namespace chanmux {

class TrafficCounters {
 public:
  enum Counter : size_t { GsmSent, GsmReceived, GprsSent, GprsReceived };
  static constexpr uint32_t kNotifyStep = 50;

  // The signal set for a counter's notification; none by default.
  void setNotification(Counter counter, MuxSignal* signal);
  void add(Counter counter, uint32_t octets);
  uint32_t value(Counter counter) const;
  std::array<uint32_t, 4> values() const;
  void zero();

 private:
  mutable std::mutex mutex_;
  std::array<uint32_t, 4> values_{};
  std::array<uint32_t, 4> notified_{};
  std::array<MuxSignal*, 4> notifications_{};
};

}  // namespace chanmux
