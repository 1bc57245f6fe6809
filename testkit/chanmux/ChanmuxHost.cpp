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
namespace {

void setString(HKEY key, const char16_t* name, const std::u16string& value) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

}  // namespace

ChanmuxHost::ChanmuxHost(hdk::sim::ModemSettings settings, hdk::sim::Clock* lineClock,
                         const std::function<void()>& beforeActivation) {
  const auto windows = hdk::deviceDirectory() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(CHANMUX_DLL_PATH, windows / "Chanmux.dll",
                             std::filesystem::copy_options::overwrite_existing);
  seedInstallerKeys();
  HKEY rqm = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM", 0, nullptr, 0, 0, nullptr, &rqm, nullptr) !=
      ERROR_SUCCESS)
    return;
  setString(rqm, u"Prefix", u"COM");
  setString(rqm, u"Dll", u"Chanmux.dll");
  const DWORD index = 5;
  RegSetValueExW(rqm, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof index);
  RegCloseKey(rqm);
  if (beforeActivation) beforeActivation();

  hdk::devices::DeviceManager::host();
  jacket_ = std::make_unique<HostedJacket>(std::move(settings), lineClock);
  if (!jacket_->isHosted()) return;
  driver_ = ActivateDevice(u"Drivers\\BuiltIn\\RQM", 0);
}

bool ChanmuxHost::deactivate() {
  HANDLE driver = driver_;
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
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = ms;
  return SetCommTimeouts(port, &timeouts) != FALSE;
}

}  // namespace chanmux::testing
