// The simulated jacket hosted in this process as the device manager's host
// holds it: the card in the slot that the platform's Card Services
// ("pcmcia.dll", put into the handheld's \Windows) serve, the UART and the
// modem on its line. Made after the device manager is hosted.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "hdk/SimulatedJacket.h"
#include "modem/ModemSettings.h"
#include "SlowClock.h"

namespace chanmux::testing {

class HostedJacket {
 public:
  // `clock` paces the line (a slowed clock unless a test measures speed).
  explicit HostedJacket(hdk::sim::ModemSettings settings, hdk::sim::Clock* clock = nullptr);
  ~HostedJacket();
  HostedJacket(const HostedJacket&) = delete;
  HostedJacket& operator=(const HostedJacket&) = delete;

  bool isHosted() const { return control_ != nullptr; }
  hdk::hw::SimulatedJacket& jacket() { return *jacket_; }

  template <typename Action>
  auto withModem(Action action) {
    return jacket_->withModem(action);
  }

 private:
  SlowClock slowClock_;
  std::shared_ptr<hdk::hw::SimulatedJacket> jacket_;
  HANDLE control_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::thread poller_;
};

}  // namespace chanmux::testing
