#include "MuxSwitch.h"

#include "win32/devices.h"
#include "win32/errors.h"

namespace {

BOOL Control(HANDLE port, DWORD code) { return DeviceIoControl(port, code, nullptr, 0, nullptr, 0, nullptr, nullptr); }

}  // namespace

BOOL SwitchMuxToFlashing(HANDLE port) {
  if (!Control(port, IOCTL_MPX_ENABLE_FLASHING) && GetLastError() != ERROR_INVALID_PARAMETER) return FALSE;
  return Control(port, IOCTL_MPX_DISABLE);
}

BOOL SwitchMuxBack(HANDLE port) {
  if (!Control(port, IOCTL_MPX_DISABLE_FLASHING) && GetLastError() != ERROR_INVALID_PARAMETER) return FALSE;
  // The run reset the modem, which speaks AT again: the driver must switch it
  // into 27.010 mode before it opens the channels, or it keeps a multiplexer
  // mode the modem no longer has and refuses every later start.
  Control(port, IOCTL_MPX_MODEM_RESTART);
  return Control(port, IOCTL_MPX_ENABLE);
}
