// A temporary handheld whose device manager runs in this process with
// Chanmux.dll on the simulated jacket (card, UART and modem): "HDX1:",
// "HDX2:" and the dial-up port are reached by name as the library reaches them.
#pragma once

#include <memory>

#include "ChanmuxHost.h"
#include "TempDevice.h"
#include "modem/ModemSettings.h"

class ChanmuxModem {
 public:
  // The line runs slowed down unless `lineClock` paces it (a real-time one).
  explicit ChanmuxModem(hdk::sim::ModemSettings settings = unlockedSim(),
                        hdk::testing::ClockMode clock = hdk::testing::ClockMode::Scaled,
                        hdk::sim::Clock* lineClock = nullptr)
      : device_(clock), host_(std::move(settings), lineClock) {}

  // Whether the driver was loaded and its ports registered.
  bool isReady() const { return host_.isReady(); }

  template <typename Action>
  auto withModem(Action action) {
    return host_.jacket().withModem(action);
  }

  static hdk::sim::ModemSettings unlockedSim() { return chanmux::testing::ChanmuxHost::unlockedSim(); }

 private:
  hdk::testing::TempDevice device_;
  chanmux::testing::ChanmuxHost host_;
};
