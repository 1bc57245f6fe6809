// Kernel-virtual windows onto the handheld's hardware registers and memory,
// as a driver maps them: read and write 16 and 32 bits at byte offsets. The
// process that hosts the hardware (the device manager, or a test) attaches
// each window at its address; a driver of that process maps it.
#pragma once

#include <cstdint>
#include <memory>

#include "win32/types.h"

namespace hdk {

class HardwareWindow {
 public:
  virtual ~HardwareWindow() = default;
  virtual uint16_t read16(uint32_t offset) = 0;
  virtual uint32_t read32(uint32_t offset) = 0;
  virtual void write16(uint32_t offset, uint16_t value) = 0;
  virtual void write32(uint32_t offset, uint32_t value) = 0;
  // `count` 16-bit reads from `offset` on, in address order, into `out`: what
  // a driver's copying loop reads, in one call where the hardware behind the
  // window can serve a run at once.
  virtual void readWords(uint32_t offset, uint16_t* out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) out[i] = read16(offset + 2 * i);
  }
};

// The window of `size` bytes at kernel-virtual `address`, or null with
// ERROR_INVALID_ADDRESS when no attached window holds that whole range.
// Offsets are from `address`; outside the range reads give all ones and
// writes are dropped.
std::shared_ptr<HardwareWindow> MapHardwareWindow(uint32_t address, uint32_t size);

// The host's side. A later attach at the same address replaces the window.
void attachHardwareWindow(uint32_t address, uint32_t size, std::shared_ptr<HardwareWindow> window);
void detachHardwareWindow(uint32_t address);

}  // namespace hdk
