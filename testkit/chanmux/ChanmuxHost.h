// Chanmux.dll installed on the current temporary handheld and started the
// way the device manager starts it at boot: the installer's keys, the
// driver's built-in key, the device manager hosted in this process with the
// simulated jacket, and the driver activated.
#pragma once

#include <functional>
#include <memory>

#include "HostedJacket.h"
#include "modem/ModemSettings.h"
#include "win32/types.h"

namespace chanmux::testing {

class ChanmuxHost {
 public:
  // `beforeActivation` runs once the keys are in place (a test adds its own),
  // `beforeDriver` once the jacket is in, just before the driver starts on it.
  explicit ChanmuxHost(hdk::sim::ModemSettings settings, hdk::sim::Clock* lineClock = nullptr,
                       const std::function<void()>& beforeActivation = {},
                       const std::function<void(HostedJacket&)>& beforeDriver = {});
  ~ChanmuxHost();
  ChanmuxHost(const ChanmuxHost&) = delete;
  ChanmuxHost& operator=(const ChanmuxHost&) = delete;

  // Whether the driver was loaded and its ports registered.
  bool isReady() const { return driver_ != nullptr; }
  HostedJacket& jacket() { return *jacket_; }
  // Unloads the driver as the device manager does when the jacket's driver
  // key is deactivated; handles opened before stay with their owners.
  bool deactivate();

  // A modem without PIN whose network delays keep real-time pace on the slowed line.
  static hdk::sim::ModemSettings unlockedSim(int slowdown = SlowClock::kSlowdown);

 private:
  std::unique_ptr<HostedJacket> jacket_;
  HANDLE driver_ = nullptr;
};

// Has the port's reads wait up to `ms` for a first octet and return what has
// come, as the library's reads on the multiplexer do.
bool readsWaitForAFirstOctet(HANDLE port, DWORD ms);

}  // namespace chanmux::testing
