#pragma once
// Timed actions of the modem (ring cadence, call progress, delayed answers).
// Nothing runs on its own thread: the owner calls runDue() whenever time may
// have moved, which keeps the modem deterministic under a hand-stepped clock.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "modem/ModemClock.h"

namespace hdk::sim {

class Scheduler {
public:
  using Id = std::uint64_t;

  explicit Scheduler(const ModemClock& clock) : clock_(clock) {}

  Id after(Milliseconds delay, std::function<void()> action);
  void cancel(Id id);
  void cancelAll();
  // Runs every action whose time has come, in due order (ties in the order
  // they were scheduled); actions may schedule further actions.
  void runDue();
  std::optional<Milliseconds> nextDue() const;
  const ModemClock& clock() const { return clock_; }

private:
  const ModemClock& clock_;
  Id nextId_ = 1;
  std::map<std::pair<Milliseconds, Id>, std::function<void()>> pending_;
};

}  // namespace hdk::sim
