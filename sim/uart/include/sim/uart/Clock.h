#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

namespace hdk::sim {

// The time base of simulated hardware. Line pacing and time-outs read it; the
// platform's own clock will be bound to it later through this interface.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;

  virtual ~Clock() = default;
  virtual Duration now() const = 0;

  // A clock stepped by hand calls its subscribers after each step, so the
  // hardware catches up at once. A clock that runs by itself returns 0 here:
  // its users keep time with a thread of their own.
  virtual int subscribe(std::function<void()> onAdvance) { return 0; }
  virtual void unsubscribe(int subscription) {}

  // How long a thread of the host sleeps for `span` of this clock's time (a
  // clock running faster than real time shortens it).
  virtual Duration hostSpan(Duration span) const { return span; }
};

class SteadyClock final : public Clock {
 public:
  Duration now() const override;
};

// For tests that need exact timing: time moves only when advance() is called.
class ManualClock final : public Clock {
 public:
  Duration now() const override;
  void advance(Duration step);

  int subscribe(std::function<void()> onAdvance) override;
  void unsubscribe(int subscription) override;

 private:
  mutable std::mutex mutex_;
  // Held while subscribers run, so unsubscribe() returns only once its
  // subscriber can no longer be called.
  std::mutex callingMutex_;
  Duration now_{0};
  int nextSubscription_ = 1;
  std::map<int, std::function<void()>> subscribers_;
};

}  // namespace hdk::sim
