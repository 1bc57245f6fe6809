#include "ChanmuxModem.h"

#include <filesystem>
#include <string>

#include "DeviceManager.h"
#include "InstallerKeys.h"
#include "win32/devices.h"
#include "win32/modules.h"
#include "win32/registry.h"

namespace {

void setString(HKEY key, const char16_t* name, const std::u16string& value) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

}  // namespace

ChanmuxModem::ChanmuxModem(hdk::sim::ModemSettings settings, hdk::testing::ClockMode clock)
    : device_(clock), line_(std::move(settings)) {
  const auto windows = device_.path() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(CHANMUX_DLL_PATH, windows / "Chanmux.dll");
  chanmux::testing::seedInstallerKeys();
  HKEY rqm = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM", 0, nullptr, 0, 0, nullptr, &rqm, nullptr) !=
      ERROR_SUCCESS)
    return;
  setString(rqm, u"Prefix", u"COM");
  setString(rqm, u"Dll", u"Chanmux.dll");
  const DWORD index = 5;
  RegSetValueExW(rqm, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof index);
  RegCloseKey(rqm);

  hdk::devices::DeviceManager::host();
  library_ = LoadLibraryW(u"Chanmux.dll");
  if (library_ == nullptr) return;
  attach_ = reinterpret_cast<AttachLine>(GetProcAddress(library_, "ChanmuxAttachParentLine"));
  if (attach_ == nullptr) return;
  attach_(&line_);
  driver_ = ActivateDevice(u"Drivers\\BuiltIn\\RQM", 0);
}

ChanmuxModem::~ChanmuxModem() {
  if (driver_ != nullptr) DeactivateDevice(driver_);
  hdk::devices::DeviceManager::shutdownHost();
  if (attach_ != nullptr) attach_(nullptr);
  if (library_ != nullptr) FreeLibrary(library_);
}
