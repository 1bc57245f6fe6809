/*
 * Builds a running driver in a fixed order: the DLL and the installer's keys first, then the
 * device manager, the jacket, and last the activation that needs them all. Each callback runs
 * between two of these steps. Teardown goes the opposite way, and the driver handle alone records
 * whether the start succeeded.
 */
#include "ChanmuxHost.h"

#include <filesystem>
#include <string>

#include "DeviceManager.h"
#include "InstallerKeys.h"
#include "hdk/Device.h"
#include "win32/devices.h"
#include "win32/registry.h"
#include "win32/serial.h"

namespace chanmux::testing {

ChanmuxHost::ChanmuxHost(hdk::sim::ModemSettings settings, hdk::sim::Clock* lineClock,
                         const std::function<void()>& beforeActivation,
                         const std::function<void(HostedJacket&)>& beforeDriver) {
  const auto windows = hdk::deviceDirectory() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(CHANMUX_DLL_PATH, windows / "Chanmux.dll",
                             std::filesystem::copy_options::overwrite_existing);
  seedInstallerKeys();
  if (beforeActivation) beforeActivation();

  hdk::devices::DeviceManager::host();
  jacket_ = std::make_unique<HostedJacket>(std::move(settings), lineClock);
  // The driver handle stays null here, so isReady() is false and beforeDriver never runs.
  if (!jacket_->isHosted()) return;
  if (beforeDriver) beforeDriver(*jacket_);
  driver_ = ActivateDevice(u"Drivers\\BuiltIn\\RQM", 0);
}

bool ChanmuxHost::deactivate() {
  HANDLE driver = driver_;
  // Cleared before the call, so the destructor after an explicit deactivate() doesn't deactivate
  // the same handle twice; that second call returns false.
  driver_ = nullptr;
  return driver && DeactivateDevice(driver);
}

ChanmuxHost::~ChanmuxHost() {
  deactivate();
  jacket_.reset();
  hdk::devices::DeviceManager::shutdownHost();
}

hdk::sim::ModemSettings ChanmuxHost::unlockedSim(int slowdown) {
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  settings.registrationDelay /= slowdown;
  settings.simReadyDelay /= slowdown;
  settings.alertDelay /= slowdown;
  settings.smsSendDelay /= slowdown;
  settings.ussdAnswerDelay /= slowdown;
  settings.dataConnectDelay /= slowdown;
  return settings;
}

bool readsWaitForAFirstOctet(HANDLE port, DWORD ms) {
  COMMTIMEOUTS timeouts{};
  if (!GetCommTimeouts(port, &timeouts)) return false;
  // MAXDWORD in both fields, with a constant above zero and below MAXDWORD, selects the special
  // Win32 mode that returns on the first octet.
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = ms;
  return SetCommTimeouts(port, &timeouts) != FALSE;
}

}  // namespace chanmux::testing
