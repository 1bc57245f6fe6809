// A 16-bit AMD or Fujitsu boot-sector chip (Am29LV160D / Am29LV800B family,
// word mode): unlock cycles at word addresses 0x555 and 0x2AA (the upper
// address bits are not decoded), autoselect, reset, word program, sector and
// chip erase with the sector-erase time-out window, unlock bypass with its
// reset (90h then 00h), and the embedded-operation status bits DQ7 (data
// polling), DQ6 (toggle), DQ5 (exceeded timing) and DQ3 (erase started).
#pragma once

#include <vector>

#include "sim/flash/FlashChip.h"

namespace hdk::sim {

class AmdBootChip final : public FlashChip {
 public:
  static constexpr uint16_t kAmd = 0x0001, kFujitsu = 0x0004;
  static constexpr uint16_t kLv160Bottom = 0x2249, kLv160Top = 0x22C4, kLv800Bottom = 0x225B, kLv800Top = 0x22DA;

  // The array size and the boot-sector map follow the device code.
  AmdBootChip(ImageLane lane, uint16_t manufacturer, uint16_t deviceCode, FlashTimebase& time, FlashTimes times);
  static uint32_t bytesFor(uint16_t deviceCode);

  void write(uint32_t word, uint16_t value) override;

  // First word of each sector, in address order.
  const std::vector<uint32_t>& sectorStarts() const { return sectors_; }
  uint32_t sectorOf(uint32_t word) const;
  bool inBypass() const { std::lock_guard l(mutex_); return bypass_; }

  static constexpr uint16_t kDq7 = 0x80, kDq6 = 0x40, kDq5 = 0x20, kDq3 = 0x08;
  // The window after a sector-erase command in which further sectors may be added.
  static constexpr auto kEraseWindow = std::chrono::microseconds(50);

 private:
  uint16_t readLocked(uint32_t word) override;
  bool readsArray() override;
  enum class Mode { Read, Unlocked1, Unlocked2, Autoselect, ProgramSetup, EraseSetup, EraseUnlocked1,
                    EraseUnlocked2, EraseWindow, BypassResetPending };
  enum class Operation { None, Program, Erase };
  void settle();
  void startProgram(uint32_t word, uint16_t value);
  uint16_t busyStatus();

  uint16_t manufacturer_, deviceCode_;
  std::vector<uint32_t> sectors_;
  Mode mode_ = Mode::Read;
  bool bypass_ = false;
  Operation operation_ = Operation::None;
  Clock::Duration busyUntil_{0};
  Clock::Duration windowEnd_{0};
  bool forever_ = false;
  bool exceeded_ = false;  // the embedded operation failed: DQ5 once its time is up
  uint16_t expected_ = 0;  // the data of the word being programmed
  bool toggle_ = false;
  std::vector<uint32_t> erasing_;
};

}  // namespace hdk::sim
