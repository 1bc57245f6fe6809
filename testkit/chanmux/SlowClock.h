#pragma once

#include "sim/uart/Clock.h"

namespace chanmux::testing {

// The line at a tenth of real time. The host's scheduler is no interrupt
// controller: on a loaded machine the thread that serves the UART's
// interrupt may wait longer than a 16-octet FIFO lasts at full speed, and
// the overruns that follow are the host's, not the driver's.
class SlowClock final : public hdk::sim::Clock {
 public:
  static constexpr int kSlowdown = 10;
  Duration now() const override { return real_.now() / kSlowdown; }
  Duration hostSpan(Duration span) const override { return span * kSlowdown; }

 private:
  hdk::sim::SteadyClock real_;
};

}  // namespace chanmux::testing
