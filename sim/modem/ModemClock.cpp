#include "modem/ModemClock.h"

namespace hdk::sim {

SteadyModemClock::SteadyModemClock() : start_(std::chrono::steady_clock::now()) {}

Milliseconds SteadyModemClock::now() const {
  return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start_);
}

}  // namespace hdk::sim
