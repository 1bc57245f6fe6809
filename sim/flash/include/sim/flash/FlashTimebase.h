// The time of the flash bus: the simulated clock plus what the bus cycles
// themselves take. With a clock stepped by hand, only the cycles move time,
// so a driver that polls a busy chip sees its operation end (or its own
// time-out pass) without anybody stepping the clock.
#pragma once

#include <atomic>
#include <cstdint>

#include "sim/uart/Clock.h"

namespace hdk::sim {

class FlashTimebase {
 public:
  FlashTimebase(Clock& clock, Clock::Duration cycle) : clock_(clock), cycle_(cycle) {}

  Clock::Duration now() const { return clock_.now() + Clock::Duration(cycles_.load() * cycle_.count()); }
  // One bus cycle (a read or a write of the flash or the timer).
  void cycle() { ++cycles_; }
  void cycles(int64_t count) { cycles_ += count; }

  // The processor's OS timer: a free-running 32-bit counter at 3.6864 MHz.
  uint32_t osTimerCount() {
    cycle();
    auto ns = uint64_t(now().count());
    return uint32_t((unsigned __int128)ns * kOsTimerHz / 1'000'000'000u);
  }
  static constexpr uint64_t kOsTimerHz = 3'686'400;

 private:
  Clock& clock_;
  Clock::Duration cycle_;
  std::atomic<int64_t> cycles_{0};
};

}  // namespace hdk::sim
