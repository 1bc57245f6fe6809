#include "JacketDisk.h"

#include <fstream>
#include <system_error>

#include "CarriedFiles.h"

#include "hdk/CePath.h"
#include "hdk/Text.h"
#include "win32/files.h"

namespace hdk::layout {
namespace {

namespace fs = std::filesystem;

// The host folder of a CE folder, made when missing.
std::string hostFolder(const std::u16string& cePath, fs::path& host) {
  if (!CreateDirectoryW(cePath.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return "cannot make " + toUtf8(cePath) + " (error " + std::to_string(GetLastError()) + ")";
  }
  ResolvedPath resolved;
  if (resolveCePath(cePath, resolved) != ERROR_SUCCESS) return "cannot find " + toUtf8(cePath);
  host = resolved.host;
  return {};
}

}  // namespace

bool isLanguageFile(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  const std::string suffix = "Lang.dll";
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string layOutJacketDisk(const fs::path& deliverables, const std::u16string& language) {
  std::error_code ec;
  if (!fs::is_directory(deliverables, ec)) return "no deliverables at " + deliverables.string();
  const std::u16string disk = std::u16string(u"\\") + kJacketDisk;
  fs::path diskHost, languageHost;
  if (auto error = hostFolder(disk, diskHost); !error.empty()) return error;
  if (!SetFileAttributesW(disk.c_str(), FILE_ATTRIBUTE_TEMPORARY)) return "cannot mount " + toUtf8(disk);
  if (auto error = hostFolder(disk + u"\\" + language, languageHost); !error.empty()) return error;

  for (const auto& entry : fs::directory_iterator(deliverables, ec)) {
    const fs::path& from = entry.path();
    if (entry.is_directory()) {
      fs::copy(from, diskHost / from.filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
               ec);
    } else if (entry.is_regular_file()) {
      fs::path target = (isLanguageFile(from) ? languageHost : diskHost) / from.filename();
      fs::copy_file(from, target, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return "cannot copy " + from.string() + ": " + ec.message();
  }
  if (ec) return "cannot read " + deliverables.string() + ": " + ec.message();
  const std::string map = kilnapp::SoftwareMapOf(deliverables);
  std::ofstream out(diskHost / kSoftwareMap, std::ios::binary | std::ios::trunc);
  out.write(map.data(), std::streamsize(map.size()));
  if (!out) return "cannot write the software map";
  return {};
}

}  // namespace hdk::layout
