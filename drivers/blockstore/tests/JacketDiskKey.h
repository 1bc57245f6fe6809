// A handheld whose jacket carries one Intel chip of flash, with the platform's
// key of the jacket's disk (where the installer and the firmware tools also
// write their format request) and the libraries in its \Windows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hdk/HalRecord.h"
#include "hdk/HandheldSettings.h"
#include "hdk/HostedFlash.h"
#include "win32/registry.h"

namespace blockstore::testing {

inline void writeJacketDiskKey(const std::filesystem::path& device, const std::vector<std::string>& libraries,
                               DWORD size, bool mountFileSystem) {
  auto windows = device / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  for (const auto& library : libraries) {
    std::filesystem::copy_file(library, windows / std::filesystem::path(library).filename());
  }
  hdk::settings::setText(hdk::settings::kOemInfo, u"Velmor eDRO Marrow");
  hdk::settings::setDword(hdk::hw::kPlatformIdSetting, 0x511);
  hdk::settings::setDword(hdk::hw::kFlashKindSetting, 1);
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\VlmDisk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  auto text = [&](const char16_t* name, const std::u16string& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD((value.size() + 1) * 2));
  };
  auto number = [&](const char16_t* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  };
  text(u"Dll", u"Blockstore.dll");
  text(u"Prefix", u"DSK");
  number(u"Index", 1);
  // The device manager sends the driver its "initialised" code, and the driver
  // has the platform mount its file system.
  if (mountFileSystem) number(u"Ioctl", 4);
  number(u"Size", size);
  number(u"WindowBase", hdk::hw::kDefaultFlashWindow);
  text(u"Key", u"Drivers\\VlmDisk");
  RegCloseKey(key);
}

}  // namespace blockstore::testing
