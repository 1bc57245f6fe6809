#pragma once
// The modem keeps its own notion of time so that it does not depend on the
// platform layer; a host binds it to whatever clock drives the simulation.

#include <chrono>
#include <cstdint>

namespace hdk::sim {

using Milliseconds = std::chrono::milliseconds;

class ModemClock {
public:
  virtual ~ModemClock() = default;
  virtual Milliseconds now() const = 0;
};

// Real time from std::chrono::steady_clock, counted from construction.
class SteadyModemClock final : public ModemClock {
public:
  SteadyModemClock();
  Milliseconds now() const override;

private:
  std::chrono::steady_clock::time_point start_;
};

// Time that only moves when a test says so.
class ManualModemClock final : public ModemClock {
public:
  Milliseconds now() const override { return now_; }
  void advance(Milliseconds step) { now_ += step; }

private:
  Milliseconds now_{0};
};

}  // namespace hdk::sim
