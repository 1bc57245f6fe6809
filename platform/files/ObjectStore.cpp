#include "ObjectStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "hdk/Device.h"

namespace hdk::files {
namespace {

const char* const kFreshFolders[] = {
    "Windows", "Windows/Start Menu", "Windows/Start Menu/Programs", "Windows/StartUp",
    "My Documents", "Temp", "Program Files",
};

std::mutex guard;
std::filesystem::path laidOut;  // the last root this process found laid out

}  // namespace

std::filesystem::path objectStore() {
  auto root = objectStoreRoot();
  std::lock_guard lock(guard);
  auto marker = deviceDirectory() / "fs-laid-out";
  std::error_code ec;
  if (root == laidOut && std::filesystem::exists(marker, ec)) return root;
  if (!std::filesystem::exists(marker, ec)) {
    // Several processes may do this at once; making a folder is idempotent and
    // the marker comes only after every folder exists.
    for (const char* folder : kFreshFolders) std::filesystem::create_directories(root / folder, ec);
    int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  laidOut = root;
  return root;
}

}  // namespace hdk::files
