#include "hdk/DeviceOpen.h"

#include <mutex>

#include "win32/errors.h"

namespace hdk {
namespace {
// Built on first use: the device manager installs its opener from a static
// initialiser of its own, which may run before this file's.
struct OpenerSlot {
  std::mutex guard;
  DeviceOpener opener;
};
OpenerSlot& slot() {
  static OpenerSlot instance;
  return instance;
}
}  // namespace

void setDeviceOpener(DeviceOpener value) {
  std::lock_guard lock(slot().guard);
  slot().opener = std::move(value);
}

namespace files {

HANDLE openDevice(const std::u16string& name, DWORD access, DWORD share) {
  DeviceOpener current;
  {
    std::lock_guard lock(slot().guard);
    current = slot().opener;
  }
  if (!current) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return INVALID_HANDLE_VALUE;
  }
  return current(name, access, share);
}

}  // namespace files
}  // namespace hdk
