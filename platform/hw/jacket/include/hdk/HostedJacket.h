// The simulated jacket as the device manager's process hosts it: the jacket
// card in the handheld's slot (served by Card Services), its control device
// "JKT1:", the driver of whatever card comes into the slot, the jacket's flash
// (its disk driver, HKLM "Drivers\VlmDisk", loaded while the jacket is in),
// the modem's timed work kept going, and the slot following the handheld's
// suspend and resume.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "hdk/CardDriverLoader.h"
#include "hdk/HostedFlash.h"
#include "hdk/LayerClock.h"
#include "hdk/SimulatedJacket.h"

namespace hdk::devices {
class DeviceManager;
}

namespace hdk::hw {

class HostedJacket {
 public:
  // Check ok(): the control device may fail to register (its library missing).
  explicit HostedJacket(devices::DeviceManager& manager);
  ~HostedJacket();
  HostedJacket(const HostedJacket&) = delete;
  HostedJacket& operator=(const HostedJacket&) = delete;

  bool ok() const { return control_ != nullptr; }
  SimulatedJacket& jacket() { return *jacket_; }
  // The jacket's flash, when the handheld's settings give it one.
  HostedFlash* flash() { return flash_.get(); }

 private:
  devices::DeviceManager& manager_;
  LayerClock clock_;
  std::shared_ptr<SimulatedJacket> jacket_;
  std::unique_ptr<HostedFlash> flash_;
  HANDLE control_ = nullptr;
  std::unique_ptr<CardDriverLoader> loader_;
  std::atomic<bool> stopping_{false};
  std::thread poller_;
};

}  // namespace hdk::hw
