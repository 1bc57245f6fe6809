#include "hdk/Device.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "ObjectTable.h"

namespace hdk {
namespace {
std::mutex guard;
std::optional<std::filesystem::path> cached;
}  // namespace

const std::filesystem::path& deviceDirectory() {
  std::lock_guard lock(guard);
  if (!cached) {
    const char* env = std::getenv("HALCYON_DEVICE");
    std::filesystem::path dir = (env && *env) ? std::filesystem::path(env)
                                              : std::filesystem::current_path() / "var" / "device";
    std::filesystem::create_directories(dir);
    cached = std::filesystem::absolute(dir);
  }
  return *cached;
}

std::filesystem::path objectStoreRoot() { return deviceDirectory() / "fs"; }

void resetDeviceDirectory() {
  std::lock_guard lock(guard);
  cached.reset();
}

void forgetDevice(const std::filesystem::path& directory) { kernel::ObjectTable::detach(std::filesystem::absolute(directory)); }

}  // namespace hdk
