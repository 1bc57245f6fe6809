// The software check of the diagnostics program: every file the software
// map Package.txt names must exist. The map is text in the desktop's code
// page, one name a line, "#" lines are comments; a name begins with one of
// the prefixes "[JACKET_DIR]", "[WINDOWS_DIR]", "[INSTALL_DIR]".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace diagnostic {

struct SoftwareFolders {
  std::u16string jacket;   // the jacket disk
  std::u16string windows;  // "\Windows"
  std::u16string install;  // the product's program folder
};

// The lines of the map to check, each at most 256 characters, comments and
// empty lines left out. Each byte is one character; a carriage return, a
// line feed or both end a line, and the last line counts without an end.
std::vector<std::u16string> softwareMapLines(std::span<const uint8_t> map);

// The path a line names, its prefix (any case) replaced by its folder;
// nothing for a line without one of the prefixes, or one whose rest could
// leave the folder or name a device ("COM1:", "..", a drive).
std::optional<std::u16string> resolveSoftwareLine(std::u16string_view line, const SoftwareFolders& folders);

enum SoftwareResult { kSoftwareComplete = 0, kSoftwareFileMissing = 1, kSoftwareMapUnreadable = 2 };

// The map from the jacket disk ("package.txt"), each named file opened for
// reading to see that it exists.
int CheckSoftware();
int CheckSoftware(const std::u16string& mapPath, const SoftwareFolders& folders);

}  // namespace diagnostic
