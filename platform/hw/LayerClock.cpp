#include "hdk/LayerClock.h"

#include "hdk/Clock.h"

namespace hdk::hw {

sim::Clock::Duration LayerClock::now() const { return std::chrono::milliseconds(clock::now()); }

int LayerClock::subscribe(std::function<void()> onAdvance) {
  if (!clock::isManual()) return 0;
  // Listener ids start at an arbitrary value; the subscription must never be 0.
  return int(clock::addAdvanceListener(std::move(onAdvance))) + 1;
}

void LayerClock::unsubscribe(int subscription) {
  if (subscription > 0) clock::removeAdvanceListener(clock::ListenerId(subscription - 1));
}

sim::Clock::Duration LayerClock::hostSpan(Duration span) const {
  double scale = clock::scale();
  if (clock::isManual() || scale <= 0) return span;
  return Duration(int64_t(double(span.count()) / scale));
}

}  // namespace hdk::hw
