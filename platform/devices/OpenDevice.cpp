#include "OpenDevice.h"

#include <mutex>
#include <shared_mutex>
#include <vector>

#include "CallerProcess.h"
#include "win32/errors.h"

namespace hdk::devices {

bool OpenDevice::usable() {
  if (closed_.load()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!driver_->registered.load()) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return false;
  }
  return true;
}

BOOL OpenDevice::read(void* buffer, DWORD count, DWORD* done) {
  if (done) *done = 0;
  if (!usable()) return FALSE;
  if (!driver_->read) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  DWORD n = driver_->read(openContext_, buffer, count);
  if (n == static_cast<DWORD>(-1)) return FALSE;
  if (done) *done = n;
  return TRUE;
}

BOOL OpenDevice::write(const void* buffer, DWORD count, DWORD* done) {
  if (done) *done = 0;
  if (!usable()) return FALSE;
  if (!driver_->write) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  DWORD n = driver_->write(openContext_, buffer, count);
  if (n == static_cast<DWORD>(-1)) return FALSE;
  if (done) *done = n;
  return TRUE;
}

BOOL OpenDevice::ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
  if (returned) *returned = 0;
  if (!usable()) return FALSE;
  if (!driver_->ioControl) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  DWORD actual = 0;
  SetLastError(ERROR_SUCCESS);
  CallerScope caller(processId_);
  BOOL ok = driver_->ioControl(openContext_, code, static_cast<PBYTE>(const_cast<void*>(in)), inSize,
                               static_cast<PBYTE>(out), outSize, &actual);
  if (returned) *returned = actual > outSize ? outSize : actual;
  return ok;
}

DWORD OpenDevice::seek(LONG amount, DWORD method) {
  if (!usable()) return static_cast<DWORD>(-1);
  if (!driver_->seek) return static_cast<DWORD>(-1);
  return driver_->seek(openContext_, amount, method);
}

BOOL OpenDevice::close() {
  if (closed_.exchange(true)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::shared_lock closing(driver_->closing);
  // A device that is gone has closed its opens in its Deinit; the handle is
  // only released here.
  if (!driver_->registered.load() || !driver_->close) return TRUE;
  return driver_->close(openContext_);
}

void OpenDevice::closeForExitedProcess() {
  if (closed_.load()) return;
  {
    std::shared_lock closing(driver_->closing);
    if (driver_->ioControl && driver_->registered.load()) {
      DEVICE_PSL_NOTIFY notice{sizeof(DEVICE_PSL_NOTIFY), DLL_PROCESS_EXITING, processId_, 0};
      DWORD actual = 0;
      driver_->ioControl(openContext_, IOCTL_PSL_NOTIFY, reinterpret_cast<PBYTE>(&notice), sizeof(notice), nullptr,
                         0, &actual);
    }
  }
  close();
}

}  // namespace hdk::devices
