// The handheld's device manager: loads stream drivers, names their instances
// and opens them. One process of the handheld hosts it (the device-manager
// program, or a test); every other process reaches it through DeviceServer's
// socket. Driver calls never run under the manager's lock, because a driver's
// Init registers further devices and opens them re-entrantly.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "OpenDevice.h"
#include "StreamDriver.h"

namespace hdk::devices {

enum class WakeReason : DWORD { Ring = 1, ModemData = 2, Other = 3 };

class DeviceManager {
 public:
  // The manager hosted by this process, or null when another process hosts it.
  static DeviceManager* local();
  // Makes this process the host (idempotent).
  static DeviceManager& host();
  // Unloads every driver and forgets the host (tests).
  static void shutdownHost();
  // Removes every "Drivers\Active" entry: a boot starts with no driver active.
  static void clearActiveKeys();

  // `postInit`: a control code the driver is sent, with the device's handle,
  // once its Init ran and before the device is announced.
  HANDLE registerDevice(const std::u16string& prefix, DWORD index, const std::u16string& dllName, DWORD_PTR context,
                        const std::u16string& activeKey = {}, std::optional<DWORD> postInit = std::nullopt);
  BOOL deregisterDevice(HANDLE device);
  // Loads the driver of an HKEY_LOCAL_MACHINE key ("Prefix", "Dll", "Index") and
  // records it under "Drivers\Active" with the given PnP id (empty: none).
  // Init gets the active key's path, or with `driverKeyContext` the driver's
  // own key (a driver that keeps its settings and requests there).
  HANDLE activateDevice(const std::u16string& registryPath, const std::u16string& pnpId = {},
                        bool driverKeyContext = false);
  BOOL deactivateDevice(HANDLE device);
  // A built-in driver that did not load: its key and the error its activation left.
  struct LoadFailure {
    std::u16string key;
    DWORD error = 0;
  };
  // Activates every key under "Drivers\BuiltIn", in their "Order" (then name);
  // the ones that failed, for the device manager to report.
  std::vector<LoadFailure> loadBuiltInDrivers();

  std::shared_ptr<OpenDevice> open(const std::u16string& name, DWORD access, DWORD shareMode, DWORD processId);

  // XXX_PowerDown to every driver, newest first; the hardware hooks run between.
  void suspend();
  void resume(WakeReason reason);

  // Told of every port arrival and removal (the window manager broadcasts it).
  using PortListener = std::function<void(bool arrival, const std::u16string& name)>;
  void setPortListener(PortListener listener);
  // Told of suspend and resume, for the simulated hardware.
  using PowerListener = std::function<void(bool suspending, WakeReason reason)>;
  void setPowerListener(PowerListener listener);

  std::vector<std::u16string> deviceNames();

 private:
  DeviceManager() = default;
  ~DeviceManager();
  std::shared_ptr<StreamDriver> find(const std::u16string& name);
  void announce(bool arrival, const std::u16string& name);
  std::u16string createActiveKey(const std::u16string& registryPath, const std::u16string& name,
                                 const std::u16string& pnpId);

  std::mutex mutex_;
  std::vector<std::shared_ptr<StreamDriver>> drivers_;  // registration order
  std::map<HANDLE, std::shared_ptr<StreamDriver>> byHandle_;
  uintptr_t nextHandle_ = 1;
  PortListener portListener_;
  PowerListener powerListener_;
};

}  // namespace hdk::devices
