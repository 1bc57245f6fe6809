// The chip command sets of the jacket's NOR flash: detection at start, and the
// block write (erase one erase block, then program it from RAM) that the
// cache's flush uses. Intel StrataFlash, one 16-bit chip or two side by side
// on a 32-bit bus, with buffered writes and a status register; AMD or Fujitsu
// 16-bit boot-sector chips with unlock cycles, unlock-bypass programming and
// data polling. Every wait is bounded by the processor's OS timer.
#pragma once

#include <cstdint>

#include "hdk/HardwareWindow.h"
#include "win32/types.h"

namespace blockstore {

enum ChipType : uint16_t { kNoChip = 0, kIntelChip = 1, kAmdChip = 2 };

struct ChipInfo {
  uint16_t type = kNoChip;
  uint32_t intelBlockSize = 0x20000;  // one Intel chip's erase block
  uint16_t chips = 1;                 // Intel chips side by side
  uint32_t blockSize = 0;             // the erase block the cache uses
  uint32_t capacity = 0;              // bytes the detected chips hold
};

// What a command sequence needs: the flash window, the OS timer window and the
// platform id (the write-enable bracket is never sent on platform 0x410).
struct FlashBus {
  hdk::HardwareWindow* flash = nullptr;
  hdk::HardwareWindow* timer = nullptr;
  DWORD platformId = 0;
};

bool DetectIntel(FlashBus& bus, ChipInfo& chip);
bool DetectAmd(FlashBus& bus, ChipInfo& chip);

// Erases and programs the block at `offset` of the flash window from
// `buffer`; false when the erase, a chunk or a word failed or timed out. The
// flash is left reading its array in every case.
bool WriteBlock(FlashBus& bus, const ChipInfo& chip, uint32_t offset, uint32_t size, const uint8_t* buffer,
                DWORD disableInt, DWORD onBoard);

// Time limits (milliseconds). AMD's are the command set's; Intel's, which the
// command set leaves unbounded, come from the chips' maximum times with room.
inline constexpr uint32_t kAmdSectorEraseLimitMs = 3000;  // per sector erased
inline constexpr uint32_t kAmdWordLimitMs = 1;
inline constexpr uint32_t kIntelEraseLimitMs = 5000;
inline constexpr uint32_t kIntelBufferLimitMs = 10;
// Counts of the 3.6864 MHz OS timer per millisecond, as the driver reckons them.
inline constexpr uint32_t kTimerCountsPerMs = 3686;
inline constexpr uint32_t kOsTimerCounterOffset = 16;

}  // namespace blockstore
