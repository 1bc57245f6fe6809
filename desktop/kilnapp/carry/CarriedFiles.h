// The numbered resources under which KilnApp.exe carries the release: every
// device file by its place on the jacket disk, and the flasher's files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kilnapp {

// The head of the software map ("Package.txt") the update writes on the
// jacket disk after the files.
inline constexpr char kPackageHeader[] =
    "#\r\n# Halcyon Deck Software Map\r\n#\r\n# This file is generated automatically\r\n#\r\n";

struct CarriedFile {
  unsigned id = 0;
  std::string installName;  // "[JACKET_DIR]\..."; empty for a file staged by the firmware run
  std::string alias;        // "[WINDOWS_DIR]\..." or "[INSTALL_DIR]\...", or empty
};

// The entry of a file at `relative` (folders separated by '/', as below the
// deliverables' folder; names compared without regard to case), or nothing
// when the release does not carry it.
std::optional<CarriedFile> CarriedFileFor(const std::string& relative);

// The files of the deliverables the release leaves out by design: the
// platform's serial driver (not the product's), the about box's language
// files (its texts are carried in no language) and the firmware program's
// English texts (English is the program's own).
bool LeftOutByDesign(const std::string& relative);

struct CarriedTable {
  std::string script;                // the resource script
  size_t deviceFiles = 0;            // its string 2
  std::vector<std::string> skipped;  // files of the folder that are not carried
};

// The resource script of everything the deliverables' folder holds, in id
// order. With `firmware`, also the boot-loader and firmware images and the
// firmware version text (string 1).
struct FirmwareFiles {
  std::filesystem::path preloader, image;
  std::string version;
};
CarriedTable BuildCarriedTable(const std::filesystem::path& deliverables, const FirmwareFiles* firmware);

// The software map a software update of this release writes: the head, then
// each carried device file's install name and alias, in id order, one a line
// (CR LF).
std::string SoftwareMapOf(const std::filesystem::path& deliverables);

}  // namespace kilnapp
