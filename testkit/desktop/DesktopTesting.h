// Helpers of the desktop updater's tests: files read whole, the jacket's disk
// on the test's handheld as the flash-disk driver names it, and its write
// switch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "win32/files.h"
#include "win32/registry.h"

namespace desktop::testing {

inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "\Velmor DISK" made a flash card of the handheld; false when it could not be.
inline bool mountJacketDisk() {
  return CreateDirectoryW(u"\\Velmor DISK", nullptr) && SetFileAttributesW(u"\\Velmor DISK", FILE_ATTRIBUTE_TEMPORARY);
}

// The write switch that the stand-in flash-disk driver (WriteSwitchDisk.dll)
// records: 1 while the disk takes writes, 0 while protected, 99 before the
// driver ran.
inline DWORD diskWritable() {
  HKEY key = nullptr;
  DWORD value = 99, size = sizeof value;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Test\\FlashDisk", 0, KEY_READ, &key) != ERROR_SUCCESS) return 99;
  RegQueryValueExW(key, u"Writable", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return value;
}

}  // namespace desktop::testing
