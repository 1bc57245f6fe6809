#include "hdk/DeviceOpen.h"

#include <mutex>

#include "win32/errors.h"

namespace hdk {
namespace {
std::mutex guard;
DeviceOpener opener;
}  // namespace

void setDeviceOpener(DeviceOpener value) {
  std::lock_guard lock(guard);
  opener = std::move(value);
}

namespace files {

HANDLE openDevice(const std::u16string& name, DWORD access, DWORD share) {
  DeviceOpener current;
  {
    std::lock_guard lock(guard);
    current = opener;
  }
  if (!current) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return INVALID_HANDLE_VALUE;
  }
  return current(name, access, share);
}

}  // namespace files
}  // namespace hdk
