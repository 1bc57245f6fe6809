#include "sim/uart/Clock.h"

#include <vector>

namespace hdk::sim {

Clock::Duration SteadyClock::now() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

Clock::Duration ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualClock::advance(Duration step) {
  std::lock_guard calling(callingMutex_);
  std::vector<std::function<void()>> toCall;
  {
    std::lock_guard lock(mutex_);
    if (step > Duration::zero()) now_ += step;
    for (auto& [id, subscriber] : subscribers_) toCall.push_back(subscriber);
  }
  for (auto& subscriber : toCall) subscriber();
}

int ManualClock::subscribe(std::function<void()> onAdvance) {
  std::lock_guard lock(mutex_);
  int id = nextSubscription_++;
  subscribers_.emplace(id, std::move(onAdvance));
  return id;
}

void ManualClock::unsubscribe(int subscription) {
  std::lock_guard calling(callingMutex_);
  std::lock_guard lock(mutex_);
  subscribers_.erase(subscription);
}

}  // namespace hdk::sim
