// Helpers of the desktop updater's tests: files read whole, and the jacket's
// disk on the test's handheld as the flash-disk driver names it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "win32/files.h"

namespace desktop::testing {

inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "\Velmor DISK" made a flash card of the handheld; false when it could not be.
inline bool mountJacketDisk() {
  return CreateDirectoryW(u"\\Velmor DISK", nullptr) && SetFileAttributesW(u"\\Velmor DISK", FILE_ATTRIBUTE_TEMPORARY);
}

}  // namespace desktop::testing
