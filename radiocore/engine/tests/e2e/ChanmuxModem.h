// A temporary handheld whose device manager runs in this process with
// Chanmux.dll on the modem simulator: "HDX1:", "HDX2:" and the dial-up port
// are reached by name as the library reaches them.
#pragma once

#include <memory>

#include "SimulatedModemLine.h"
#include "TempDevice.h"
#include "modem/ModemSettings.h"
#include "win32/modules.h"
#include "win32/types.h"

namespace chanmux {
class SerialLine;
}

class ChanmuxModem {
 public:
  explicit ChanmuxModem(hdk::sim::ModemSettings settings = unlockedSim(),
                        hdk::testing::ClockMode clock = hdk::testing::ClockMode::Scaled);
  ~ChanmuxModem();
  ChanmuxModem(const ChanmuxModem&) = delete;
  ChanmuxModem& operator=(const ChanmuxModem&) = delete;

  // Whether the driver was loaded and its ports registered.
  bool isReady() const { return driver_ != nullptr; }

  template <typename Action>
  auto withModem(Action action) {
    return line_.withModem(action);
  }

  static hdk::sim::ModemSettings unlockedSim() {
    hdk::sim::ModemSettings settings;
    settings.pinEnabled = false;
    return settings;
  }

 private:
  using AttachLine = void (*)(chanmux::SerialLine*);

  hdk::testing::TempDevice device_;
  chanmux::testing::SimulatedModemLine line_;
  HMODULE library_ = nullptr;
  AttachLine attach_ = nullptr;
  HANDLE driver_ = nullptr;
};
