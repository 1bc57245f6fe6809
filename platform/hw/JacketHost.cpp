#include <mutex>

#include "hdk/CardServicesHost.h"
#include "hdk/JacketHardware.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace hdk::hw {
namespace {

std::mutex hostMutex;
std::shared_ptr<JacketHardware> hosted;

}  // namespace

HANDLE hostJacket(std::shared_ptr<JacketHardware> jacket) {
  {
    std::lock_guard lock(hostMutex);
    hosted = std::move(jacket);
  }
  // Registered after the jacket is in place: the driver's Init may look for it.
  HANDLE device = RegisterDevice(u"JKT", 1, u"hostutil.dll", 0);
  if (!device) {
    std::lock_guard lock(hostMutex);
    hosted.reset();
    return nullptr;
  }
  if (auto socket = hostedJacket()->cardSocket()) hostCardServices(std::move(socket));
  return device;
}

void unhostJacket(HANDLE controlDevice) {
  hostCardServices(nullptr);
  if (controlDevice) DeregisterDevice(controlDevice);
  std::lock_guard lock(hostMutex);
  hosted.reset();
}

std::shared_ptr<JacketHardware> hostedJacket() {
  std::lock_guard lock(hostMutex);
  return hosted;
}

bool readJacketAttributes(uint32_t offset, uint8_t* out, uint32_t count) {
  if (!out || offset > kAttributeWindowSize || count > kAttributeWindowSize - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  HANDLE jacket = CreateFileW(kJacketControlDevice, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (jacket == INVALID_HANDLE_VALUE) return false;
  const DWORD range[2] = {offset, count};
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(jacket, IOCTL_JACKET_READ_ATTRIBUTES, const_cast<DWORD*>(range), sizeof range, out, count,
                            &returned, nullptr);
  DWORD error = GetLastError();
  CloseHandle(jacket);
  SetLastError(error);
  return ok && returned == count;
}

bool writeJacketAttribute(uint32_t offset, uint8_t value) {
  if (offset >= kAttributeWindowSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  HANDLE jacket = CreateFileW(kJacketControlDevice, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (jacket == INVALID_HANDLE_VALUE) return false;
  const DWORD write[2] = {offset, value};
  BOOL ok = DeviceIoControl(jacket, IOCTL_JACKET_WRITE_ATTRIBUTE, const_cast<DWORD*>(write), sizeof write, nullptr, 0,
                            nullptr, nullptr);
  DWORD error = GetLastError();
  CloseHandle(jacket);
  SetLastError(error);
  return ok;
}

}  // namespace hdk::hw
