// The jacket's own controls as the handheld maker's library reaches them: its
// supply and its interrupt line. The jacket's hardware lives in the process
// that hosts the device manager; the library in any process reaches it through
// the jacket control device "JKT1:" that hosting registers there.
#pragma once

#include <memory>

#include "win32/devices.h"
#include "win32/types.h"

namespace hdk::hw {

class JacketHardware {
 public:
  virtual ~JacketHardware() = default;
  virtual bool setPower(bool on) = 0;
  virtual bool setInterruptEnabled(bool enabled) = 0;
  virtual bool setInterruptWakeup(bool wakeup) = 0;
};

// The control device's name and its calls; each takes one DWORD (0 or 1).
inline constexpr const WCHAR* kJacketControlDevice = u"JKT1:";
inline constexpr DWORD FILE_DEVICE_JACKET = 0x8001;
inline constexpr DWORD IOCTL_JACKET_SET_POWER = CTL_CODE(FILE_DEVICE_JACKET, 1, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD IOCTL_JACKET_SET_INTERRUPT_ENABLED =
    CTL_CODE(FILE_DEVICE_JACKET, 2, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD IOCTL_JACKET_SET_INTERRUPT_WAKEUP =
    CTL_CODE(FILE_DEVICE_JACKET, 3, METHOD_BUFFERED, FILE_ANY_ACCESS);

// Called in the device manager's host: keeps the jacket and registers its
// control device, whose driver is in "hostutil.dll". Null with the last error
// when the device cannot be registered (the jacket is then not kept).
HANDLE hostJacket(std::shared_ptr<JacketHardware> jacket);
// Deregisters the control device and lets the jacket go.
void unhostJacket(HANDLE controlDevice);
// The jacket hosted in this process, or null.
std::shared_ptr<JacketHardware> hostedJacket();

}  // namespace hdk::hw
