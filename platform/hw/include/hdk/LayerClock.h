// The platform layer's clock as the time base of the simulated jacket, so the
// line runs at the same pace as the product's waits and time-outs (scaled
// real time, or stepped by hand in manual mode).
#pragma once

#include "sim/uart/Clock.h"

namespace hdk::hw {

// The mode is taken when a device subscribes: a UART made while the layer's
// clock is manual is stepped by advance(); otherwise it keeps time itself.
class LayerClock final : public sim::Clock {
 public:
  Duration now() const override;
  int subscribe(std::function<void()> onAdvance) override;
  void unsubscribe(int subscription) override;
  Duration hostSpan(Duration span) const override;
};

}  // namespace hdk::hw
