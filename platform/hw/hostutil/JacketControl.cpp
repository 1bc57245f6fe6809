// The power and interrupt calls: one control call each to the jacket device
// in the device manager's host, wherever the caller runs.
#include "hdk/JacketHardware.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/hostutil.h"

namespace {

BOOL control(DWORD device, DWORD code, DWORD value) {
  if (device != 0 || value > 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HANDLE jacket = CreateFileW(hdk::hw::kJacketControlDevice, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (jacket == INVALID_HANDLE_VALUE) return FALSE;  // the device manager's error stands
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(jacket, code, &value, sizeof value, nullptr, 0, &returned, nullptr);
  DWORD error = GetLastError();
  CloseHandle(jacket);
  SetLastError(error);
  return ok;
}

}  // namespace

extern "C" {

BOOL PPC_SET_POWER(DWORD device, DWORD on) { return control(device, hdk::hw::IOCTL_JACKET_SET_POWER, on); }

BOOL PPC_SET_INTERRUPT_ENABLED(DWORD device, DWORD enabled) {
  return control(device, hdk::hw::IOCTL_JACKET_SET_INTERRUPT_ENABLED, enabled);
}

BOOL PPC_SET_INTERRUPT_WAKEUP(DWORD device, DWORD wakeup) {
  return control(device, hdk::hw::IOCTL_JACKET_SET_INTERRUPT_WAKEUP, wakeup);
}

}  // extern "C"
