#include "sim/flash/AmdBootChip.h"

#include <algorithm>

namespace hdk::sim {
namespace {

// Command data of the word-mode command definitions.
constexpr uint8_t kUnlockData1 = 0xAA, kUnlockData2 = 0x55, kAutoselect = 0x90, kReset = 0xF0, kProgram = 0xA0,
                  kEraseSetup = 0x80, kChipErase = 0x10, kSectorErase = 0x30, kUnlockBypass = 0x20,
                  kBypassResetSecond = 0x00;
// Only address bits A10..A0 take part in the command cycles.
constexpr uint32_t kCommandMask = 0x7FF;
constexpr uint32_t kUnlockAddress1 = 0x555, kUnlockAddress2 = 0x2AA;

bool at(uint32_t word, uint32_t address) { return (word & kCommandMask) == address; }

}  // namespace

uint32_t AmdBootChip::bytesFor(uint16_t deviceCode) {
  return deviceCode == kLv800Bottom || deviceCode == kLv800Top ? 1u << 20 : 2u << 20;
}

AmdBootChip::AmdBootChip(ImageLane lane, uint16_t manufacturer, uint16_t deviceCode, FlashTimebase& time,
                         FlashTimes times)
    : FlashChip(lane, bytesFor(deviceCode) / 2, time, times), manufacturer_(manufacturer), deviceCode_(deviceCode) {
  // Word addresses: 64 KB sectors, except the boot block split 16/8/8/32 KB,
  // at the bottom or (top-boot parts) mirrored at the top.
  const bool top = deviceCode == kLv160Top || deviceCode == kLv800Top;
  const uint32_t main = 0x8000;
  if (!top) {
    for (uint32_t w : {0x0000u, 0x2000u, 0x3000u, 0x4000u}) sectors_.push_back(w);
    for (uint32_t w = main; w < words_; w += main) sectors_.push_back(w);
  } else {
    for (uint32_t w = 0; w < words_ - main; w += main) sectors_.push_back(w);
    uint32_t base = words_ - main;
    for (uint32_t w : {0x0000u, 0x4000u, 0x5000u, 0x6000u}) sectors_.push_back(base + w);
  }
}

uint32_t AmdBootChip::sectorOf(uint32_t word) const {
  auto it = std::upper_bound(sectors_.begin(), sectors_.end(), word);
  return uint32_t(it - sectors_.begin()) - 1;
}

// Moves the chip on from what the passing time has done: the end of the
// sector-erase window starts the erase; the end of an operation returns the
// chip to reading.
void AmdBootChip::settle() {
  auto now = time_.now();
  if (mode_ == Mode::EraseWindow && now >= windowEnd_) {
    mode_ = Mode::Read;
    operation_ = Operation::Erase;
    exceeded_ = false;
    forever_ = false;
    for (uint32_t s : erasing_) {
      if (neverReady_.count(s)) forever_ = true;
      if (eraseFails_.count(s)) exceeded_ = true;
    }
    auto span = times_.blockErase * int64_t(erasing_.size());
    busyUntil_ = windowEnd_ + span;
    busyTime_ += span;
    if (!forever_ && !exceeded_) {
      for (uint32_t s : erasing_) {
        uint32_t end = s + 1 < sectors_.size() ? sectors_[s + 1] : words_;
        erase(sectors_[s], end - sectors_[s]);
      }
      ++erases_;
    }
  }
  // A failed operation holds DQ5 until a reset; one that never ends holds on.
  if (operation_ != Operation::None && !forever_ && !exceeded_ && now >= busyUntil_) operation_ = Operation::None;
}

uint16_t AmdBootChip::busyStatus() {
  toggle_ = !toggle_;
  uint16_t s = toggle_ ? kDq6 : 0;
  if (operation_ == Operation::Erase) {
    s |= kDq3;  // DQ7 reads 0 until the sectors are erased
  } else {
    s |= uint16_t(~expected_ & kDq7);  // the complement of the data's DQ7
  }
  if (exceeded_ && time_.now() >= busyUntil_) s |= kDq5;
  return s;
}

bool AmdBootChip::readsArray() {
  settle();
  return operation_ == Operation::None && mode_ != Mode::EraseWindow && mode_ != Mode::Autoselect;
}

uint16_t AmdBootChip::readLocked(uint32_t word) {
  settle();
  if (word >= words_) return 0xFFFF;
  if (operation_ != Operation::None) return busyStatus();
  if (mode_ == Mode::EraseWindow) {
    toggle_ = !toggle_;
    return uint16_t(toggle_ ? kDq6 : 0);  // DQ3 stays 0 while sectors may still be added
  }
  if (mode_ == Mode::Autoselect) {
    switch (word & 0xFF) {
      case 0: return manufacturer_;
      case 1: return deviceCode_;
      default: return 0;  // sector not protected
    }
  }
  return cell(word);
}

void AmdBootChip::startProgram(uint32_t word, uint16_t value) {
  operation_ = Operation::Program;
  expected_ = value;
  uint32_t sector = sectorOf(word);
  forever_ = neverReady_.count(sector) != 0;
  // A 0 cannot be programmed back to 1: the chip runs out of time as for a
  // failing cell.
  exceeded_ = programFails_.count(sector) != 0 || (uint16_t(~cell(word)) & value) != 0;
  busyUntil_ = time_.now() + times_.wordProgram;
  busyTime_ += times_.wordProgram;
  if (!forever_ && !exceeded_) program(word, value);
}

void AmdBootChip::write(uint32_t word, uint16_t value) {
  time_.cycle();
  std::lock_guard lock(mutex_);
  settle();
  if (word >= words_) return;
  const uint8_t data = uint8_t(value);
  if (operation_ != Operation::None) {
    // Only a reset is heard while DQ5 shows a failure; the chip reads again.
    if (exceeded_ && time_.now() >= busyUntil_ && data == kReset) {
      operation_ = Operation::None;
      exceeded_ = false;
      bypass_ = false;
      mode_ = Mode::Read;
    }
    return;
  }
  if (bypass_) {
    switch (mode_) {
      case Mode::ProgramSetup: mode_ = Mode::Read; startProgram(word, value); return;
      case Mode::BypassResetPending:
        mode_ = Mode::Read;
        if (data == kBypassResetSecond) bypass_ = false;  // any other second cycle leaves the chip in bypass
        return;
      default:
        if (data == kProgram) mode_ = Mode::ProgramSetup;
        else if (data == kAutoselect) mode_ = Mode::BypassResetPending;
        return;
    }
  }
  switch (mode_) {
    case Mode::Read:
    case Mode::Autoselect:
      if (data == kReset) {
        mode_ = Mode::Read;
      } else if (data == kUnlockData1 && at(word, kUnlockAddress1)) {
        mode_ = Mode::Unlocked1;
      }
      return;
    case Mode::Unlocked1:
      mode_ = data == kUnlockData2 && at(word, kUnlockAddress2) ? Mode::Unlocked2 : Mode::Read;
      return;
    case Mode::Unlocked2:
      if (!at(word, kUnlockAddress1)) { mode_ = Mode::Read; return; }
      switch (data) {
        case kAutoselect: mode_ = Mode::Autoselect; return;
        case kProgram: mode_ = Mode::ProgramSetup; return;
        case kEraseSetup: mode_ = Mode::EraseSetup; return;
        case kUnlockBypass: mode_ = Mode::Read; bypass_ = true; return;
        default: mode_ = Mode::Read; return;  // reset (F0) and anything unknown
      }
    case Mode::ProgramSetup: mode_ = Mode::Read; startProgram(word, value); return;
    case Mode::EraseSetup:
      mode_ = data == kUnlockData1 && at(word, kUnlockAddress1) ? Mode::EraseUnlocked1 : Mode::Read;
      return;
    case Mode::EraseUnlocked1:
      mode_ = data == kUnlockData2 && at(word, kUnlockAddress2) ? Mode::EraseUnlocked2 : Mode::Read;
      return;
    case Mode::EraseUnlocked2:
      if (data == kChipErase && at(word, kUnlockAddress1)) {
        erasing_.clear();
        for (uint32_t s = 0; s < sectors_.size(); ++s) erasing_.push_back(s);
        mode_ = Mode::EraseWindow;
        windowEnd_ = time_.now();
        settle();
      } else if (data == kSectorErase) {
        erasing_.assign(1, sectorOf(word));
        mode_ = Mode::EraseWindow;
        windowEnd_ = time_.now() + kEraseWindow;
      } else {
        mode_ = Mode::Read;
      }
      return;
    case Mode::EraseWindow:
      // Further sectors may join while the window is open; any other command
      // ends the sequence and the chip reads again.
      if (data == kSectorErase) {
        uint32_t s = sectorOf(word);
        if (std::find(erasing_.begin(), erasing_.end(), s) == erasing_.end()) erasing_.push_back(s);
        windowEnd_ = time_.now() + kEraseWindow;
      } else {
        erasing_.clear();
        mode_ = Mode::Read;
      }
      return;
    default: mode_ = Mode::Read; return;
  }
}

}  // namespace hdk::sim
