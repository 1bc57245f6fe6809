// The jacket's own controls as the handheld maker's library reaches them: its
// supply and its interrupt line. The jacket's hardware lives in the process
// that hosts the device manager; the library in any process reaches it through
// the jacket control device "JKT1:" that hosting registers there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "win32/devices.h"
#include "win32/types.h"

namespace hdk::sim {
class PcCardSocket;
}

namespace hdk::hw {

class JacketHardware {
 public:
  virtual ~JacketHardware() = default;
  virtual bool setPower(bool on) = 0;
  virtual bool setInterruptEnabled(bool enabled) = 0;
  virtual bool setInterruptWakeup(bool wakeup) = 0;
  // Octets of the card's attribute memory; nothing when the slot has no
  // readable card.
  virtual std::optional<std::vector<uint8_t>> readAttributes(uint32_t offset, uint32_t count) = 0;
  // One octet written to the card's attribute memory (the modem's reset
  // port, for example); false when the slot has no card that takes it.
  virtual bool writeAttribute(uint32_t offset, uint8_t value) { return false; }
  // The handheld's slot the jacket's card sits in, served by the platform's
  // Card Services while the jacket is hosted; null for a jacket without one.
  virtual std::shared_ptr<sim::PcCardSocket> cardSocket() { return nullptr; }
};

// The card's attribute window is 2 KB.
inline constexpr uint32_t kAttributeWindowSize = 2048;

// The control device's name and its calls. The switches take one DWORD (0 or
// 1); the attribute read takes two (offset, count) and answers `count` octets.
inline constexpr const WCHAR* kJacketControlDevice = u"JKT1:";
inline constexpr DWORD FILE_DEVICE_JACKET = 0x8001;
inline constexpr DWORD IOCTL_JACKET_SET_POWER = CTL_CODE(FILE_DEVICE_JACKET, 1, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD IOCTL_JACKET_SET_INTERRUPT_ENABLED =
    CTL_CODE(FILE_DEVICE_JACKET, 2, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD IOCTL_JACKET_SET_INTERRUPT_WAKEUP =
    CTL_CODE(FILE_DEVICE_JACKET, 3, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD IOCTL_JACKET_READ_ATTRIBUTES = CTL_CODE(FILE_DEVICE_JACKET, 4, METHOD_BUFFERED, FILE_ANY_ACCESS);
// Two DWORDs in: the offset and the octet.
inline constexpr DWORD IOCTL_JACKET_WRITE_ATTRIBUTE = CTL_CODE(FILE_DEVICE_JACKET, 5, METHOD_BUFFERED, FILE_ANY_ACCESS);

// Called in the device manager's host: keeps the jacket, gives its slot to
// the Card Services of this process and registers its control device, whose
// driver is in "hostutil.dll". Null with the last error
// when the device cannot be registered (the jacket is then not kept).
HANDLE hostJacket(std::shared_ptr<JacketHardware> jacket);
// Deregisters the control device and lets the jacket (and its slot) go.
void unhostJacket(HANDLE controlDevice);
// The jacket hosted in this process, or null.
std::shared_ptr<JacketHardware> hostedJacket();

// Reads the card's attribute memory from any process through the control
// device (the window a driver on the handheld maps at its physical address).
// False with the last error when no jacket is hosted (ERROR_DEV_NOT_EXIST or
// the device manager's error), the range leaves the 2 KB window
// (ERROR_INVALID_PARAMETER) or the card does not answer (ERROR_NOT_READY).
bool readJacketAttributes(uint32_t offset, uint8_t* out, uint32_t count);
// Writes one octet of the attribute memory the same way; the errors as above.
bool writeJacketAttribute(uint32_t offset, uint8_t value);

}  // namespace hdk::hw
