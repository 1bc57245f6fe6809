#include "FlashChips.h"

#include "win32/hal.h"

namespace blockstore {
namespace {

constexpr uint16_t kIntelManufacturer = 0x0089;
constexpr uint16_t kIntelReadArray = 0x00FF, kIntelReadIdentifier = 0x0090, kIntelClearStatus = 0x0050,
                   kIntelEraseSetup = 0x0020, kIntelConfirm = 0x00D0, kIntelWriteToBuffer = 0x00E8;
constexpr uint16_t kIntelReady = 0x0080;
// Status bits that mean failure: block locked, VPEN low, program and erase
// errors, erase suspended, and the upper byte. Bits 2 and 0 are not errors.
constexpr uint16_t kIntelErrorMask = 0xFF7A;
constexpr uint32_t kIntelBufferWords = 16;

constexpr uint32_t both(uint16_t command) { return uint32_t(command) << 16 | command; }

constexpr uint16_t kAmdUnlock1 = 0x00AA, kAmdUnlock2 = 0x0055, kAmdAutoselect = 0x0090, kAmdReset = 0x00F0,
                   kAmdEraseSetup = 0x0080, kAmdSectorErase = 0x0030, kAmdUnlockBypass = 0x0020,
                   kAmdProgram = 0x00A0, kAmdBypassReset1 = 0x0090, kAmdBypassReset2 = 0x0000;
constexpr uint32_t kAmdUnlockOffset1 = 0xAAA, kAmdUnlockOffset2 = 0x554;
constexpr uint16_t kDq7 = 0x80, kDq5 = 0x20;
constexpr uint32_t kAmdBlockSize = 0x10000;
// The bottom-boot chips' smaller sectors inside the first 64 KB.
constexpr uint32_t kAmdBootSectors[] = {0x4000, 0x6000, 0x8000};

void interruptControl(DWORD value) {
  KernelIoControl(IOCTL_HAL_INTERRUPT_CONTROL, &value, sizeof value, nullptr, 0, nullptr);
}

// A poll that finds its time up reads the chip once more before it gives up:
// the thread may have lost the processor between its last read and the look
// at the timer.
class Deadline {
 public:
  Deadline(hdk::HardwareWindow* timer, uint32_t limitMs)
      : timer_(timer), start_(count()), limit_(uint64_t(limitMs) * kTimerCountsPerMs) {}
  // The counter wraps: the elapsed count is a 32-bit difference.
  bool passed() { return uint32_t(count() - start_) > limit_; }

 private:
  uint32_t count() { return timer_->read32(kOsTimerCounterOffset); }
  hdk::HardwareWindow* timer_;
  uint32_t start_;
  uint64_t limit_;
};

// ---- Intel, one 16-bit chip ----

// Reads the status until ready or the limit; writes read-array; on an error
// bit clears the status. Gives the last status read, or nothing on time-out.
bool intelStatusWait16(FlashBus& bus, uint32_t offset, uint32_t limitMs, uint16_t& status) {
  Deadline deadline(bus.timer, limitMs);
  for (;;) {
    status = bus.flash->read16(offset);
    if (status & kIntelReady) break;
    if (deadline.passed() && !((status = bus.flash->read16(offset)) & kIntelReady)) {
      bus.flash->write16(offset, kIntelReadArray);
      return false;
    }
  }
  bus.flash->write16(offset, kIntelReadArray);
  if (status & kIntelErrorMask) {
    bus.flash->write16(offset, kIntelClearStatus);
    return false;
  }
  return true;
}

bool intelWrite16(FlashBus& bus, uint32_t offset, uint32_t size, const uint8_t* buffer, DWORD disableInt) {
  uint16_t status = 0;
  if (disableInt) interruptControl(0);
  bus.flash->write16(offset, kIntelEraseSetup);
  bus.flash->write16(offset, kIntelConfirm);
  bool ok = intelStatusWait16(bus, offset, kIntelEraseLimitMs, status);
  bus.flash->write16(offset, kIntelReadArray);
  if (disableInt) interruptControl(1);
  if (!ok) return false;

  if (disableInt) interruptControl(0);
  const uint32_t words = size / 2;
  for (uint32_t first = 0; ok && first < words; first += kIntelBufferWords) {
    const uint32_t count = words - first < kIntelBufferWords ? words - first : kIntelBufferWords;
    // Write to buffer, asked again while the buffer is not free (the
    // datasheet's flow), within the limit.
    Deadline deadline(bus.timer, kIntelBufferLimitMs);
    for (;;) {
      bus.flash->write16(offset, kIntelWriteToBuffer);
      if (bus.flash->read16(offset) & kIntelReady) break;
      if (deadline.passed() && !(bus.flash->read16(offset) & kIntelReady)) {
        bus.flash->write16(offset, kIntelReadArray);
        ok = false;
        break;
      }
    }
    if (!ok) break;
    bus.flash->write16(offset, uint16_t(count - 1));
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t at = (first + i) * 2;
      bus.flash->write16(offset + at, uint16_t(buffer[at] | buffer[at + 1] << 8));
    }
    bus.flash->write16(offset, kIntelConfirm);
    ok = intelStatusWait16(bus, offset, kIntelBufferLimitMs, status) && (status & kIntelReady);
    bus.flash->write16(offset, kIntelReadArray);
  }
  if (disableInt) interruptControl(1);
  return ok;
}

// ---- Intel, two 16-bit chips on a 32-bit bus ----

bool intelStatusWait32(FlashBus& bus, uint32_t offset, uint32_t limitMs, uint32_t& status) {
  Deadline deadline(bus.timer, limitMs);
  for (;;) {
    status = bus.flash->read32(offset);
    if ((status & both(kIntelReady)) == both(kIntelReady)) break;
    if (deadline.passed() && ((status = bus.flash->read32(offset)) & both(kIntelReady)) != both(kIntelReady))
      return false;
  }
  if (status & both(kIntelErrorMask)) {
    bus.flash->write32(offset, both(kIntelClearStatus));
    return false;
  }
  return true;
}

bool intelWrite32(FlashBus& bus, uint32_t offset, uint32_t size, const uint8_t* buffer, DWORD disableInt) {
  uint32_t status = 0;
  if (disableInt) interruptControl(0);
  bus.flash->write32(offset, both(kIntelEraseSetup));
  bus.flash->write32(offset, both(kIntelConfirm));
  bool ok = intelStatusWait32(bus, offset, kIntelEraseLimitMs, status);
  bus.flash->write32(offset, both(kIntelReadArray));
  if (disableInt) interruptControl(1);
  if (!ok) return false;

  if (disableInt) interruptControl(0);
  const uint32_t words = size / 4;
  for (uint32_t first = 0; ok && first < words; first += kIntelBufferWords) {
    const uint32_t count = words - first < kIntelBufferWords ? words - first : kIntelBufferWords;
    // On the handheld a read makes the flash page present before the
    // sequence starts; the source buffer here is always in memory.
    if ((first * 4) % 4096 == 0) (void)bus.flash->read32(offset + first * 4);
    Deadline deadline(bus.timer, kIntelBufferLimitMs);
    for (;;) {
      bus.flash->write32(offset, both(kIntelWriteToBuffer));
      if ((bus.flash->read32(offset) & both(kIntelReady)) == both(kIntelReady)) break;
      if (deadline.passed() && (bus.flash->read32(offset) & both(kIntelReady)) != both(kIntelReady)) {
        bus.flash->write32(offset, both(kIntelReadArray));
        ok = false;
        break;
      }
    }
    if (!ok) break;
    bus.flash->write32(offset, (count - 1) * 0x00010001u);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t at = (first + i) * 4;
      bus.flash->write32(offset + at, uint32_t(buffer[at]) | uint32_t(buffer[at + 1]) << 8 |
                                          uint32_t(buffer[at + 2]) << 16 | uint32_t(buffer[at + 3]) << 24);
    }
    bus.flash->write32(offset, both(kIntelConfirm));
    ok = intelStatusWait32(bus, offset, kIntelBufferLimitMs, status);
    bus.flash->write32(offset, both(kIntelReadArray));
  }
  if (disableInt) interruptControl(1);
  return ok;
}

// ---- AMD / Fujitsu ----

void amdUnlock(FlashBus& bus, uint32_t base) {
  bus.flash->write16(base + kAmdUnlockOffset1, kAmdUnlock1);
  bus.flash->write16(base + kAmdUnlockOffset2, kAmdUnlock2);
}

// Data polling: DQ7 shows the expected bit when the operation ended; DQ5
// set means the chip ran out of time, and DQ7 is read once more.
bool amdPoll(FlashBus& bus, uint32_t offset, uint16_t expected7, uint32_t limitMs) {
  Deadline deadline(bus.timer, limitMs);
  for (;;) {
    uint16_t value = bus.flash->read16(offset);
    if ((value & kDq7) == expected7) return true;
    if (value & kDq5 || deadline.passed()) return (bus.flash->read16(offset) & kDq7) == expected7;
  }
}

bool amdWrite(FlashBus& bus, uint32_t offset, uint32_t size, const uint8_t* buffer) {
  amdUnlock(bus, offset);
  bus.flash->write16(offset + kAmdUnlockOffset1, kAmdEraseSetup);
  amdUnlock(bus, offset);
  bus.flash->write16(offset, kAmdSectorErase);
  uint32_t sectors = 1;
  if (offset == 0) {
    for (uint32_t boot : kAmdBootSectors) bus.flash->write16(boot, kAmdSectorErase);
    sectors += 3;
  }
  // Each sector of one command may take the chip's sector-erase time.
  bool ok = amdPoll(bus, offset, kDq7, kAmdSectorEraseLimitMs * sectors);
  amdUnlock(bus, offset);
  bus.flash->write16(offset + kAmdUnlockOffset1, kAmdReset);
  if (!ok) return false;

  amdUnlock(bus, offset);
  bus.flash->write16(offset + kAmdUnlockOffset1, kAmdUnlockBypass);
  for (uint32_t at = 0; ok && at + 1 < size; at += 2) {
    uint16_t word = uint16_t(buffer[at] | buffer[at + 1] << 8);
    bus.flash->write16(offset, kAmdProgram);
    bus.flash->write16(offset + at, word);
    ok = amdPoll(bus, offset + at, word & kDq7, kAmdWordLimitMs);
  }
  // Unlock bypass reset is 90h then 00h; the reset after it brings a chip
  // that failed (DQ5) back to reading, and is harmless otherwise.
  bus.flash->write16(offset, kAmdBypassReset1);
  bus.flash->write16(offset, kAmdBypassReset2);
  bus.flash->write16(offset, kAmdReset);
  return ok;
}

uint32_t intelCapacity(uint16_t device) {
  switch (device) {
    case 0x0016: return 4u << 20;
    case 0x0017: return 8u << 20;
    case 0x0018: return 16u << 20;
    default: return 0;
  }
}

}  // namespace

bool DetectIntel(FlashBus& bus, ChipInfo& chip) {
  interruptControl(0);
  bus.flash->write32(0, both(kIntelReadIdentifier));
  bool found = false;
  if (bus.flash->read16(0) == kIntelManufacturer) {
    uint16_t chips = 1;
    uint16_t device = bus.flash->read16(2);
    if (device == kIntelManufacturer) {
      chips = 2;
      device = bus.flash->read16(4);
    }
    if (uint32_t capacity = intelCapacity(device)) {
      found = true;
      chip.type = kIntelChip;
      chip.chips = chips;
      chip.blockSize = chip.intelBlockSize * chips;
      chip.capacity = capacity * chips;
    }
  }
  // Read array to both halves of the bus, as the identifier command went: a
  // 16-bit write would leave a second chip answering its identifier codes,
  // which the first write-back would then store as data.
  bus.flash->write32(0, both(kIntelReadArray));
  interruptControl(1);
  return found;
}

bool DetectAmd(FlashBus& bus, ChipInfo& chip) {
  amdUnlock(bus, 0);
  bus.flash->write16(kAmdUnlockOffset1, kAmdAutoselect);
  uint8_t manufacturer = uint8_t(bus.flash->read16(0));
  uint16_t device = bus.flash->read16(2);
  amdUnlock(bus, 0);
  bus.flash->write16(kAmdUnlockOffset1, kAmdReset);
  // The bottom-boot parts only. A chip that is none of them may have taken
  // the autoselect's 0x90 as its own read-identifier command (Intel): it is
  // sent back to reading its array.
  if ((manufacturer != 0x01 && manufacturer != 0x04) || (device != 0x2249 && device != 0x225B)) {
    bus.flash->write16(0, kIntelReadArray);
    return false;
  }
  chip.type = kAmdChip;
  chip.chips = 1;
  chip.blockSize = kAmdBlockSize;
  chip.capacity = device == 0x2249 ? 2u << 20 : 1u << 20;
  return true;
}

bool WriteBlock(FlashBus& bus, const ChipInfo& chip, uint32_t offset, uint32_t size, const uint8_t* buffer,
                DWORD disableInt, DWORD onBoard) {
  if (chip.type == kAmdChip) return amdWrite(bus, offset, size, buffer);
  if (chip.type != kIntelChip) return false;
  const bool bracket = onBoard && bus.platformId != 0x410;
  if (bracket) KernelIoControl(IOCTL_HAL_FLASH_WRITE_ENABLE, nullptr, 0, nullptr, 0, nullptr);
  bool ok = chip.chips == 2 ? intelWrite32(bus, offset, size, buffer, disableInt)
                            : intelWrite16(bus, offset, size, buffer, disableInt);
  if (bracket) KernelIoControl(IOCTL_HAL_FLASH_WRITE_DISABLE, nullptr, 0, nullptr, 0, nullptr);
  return ok;
}

}  // namespace blockstore
