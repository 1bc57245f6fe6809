// A 16-bit Intel StrataFlash (J3) chip: 128 KB symmetric erase blocks, the
// read-array, read-identifier, read-status, clear-status, block-erase,
// word-program and write-to-buffer commands (buffer of 16 words), and the
// status register (SR.7 ready, SR.5 erase error, SR.4 program error).
#pragma once

#include "sim/flash/FlashChip.h"

namespace hdk::sim {

class IntelStrataChip final : public FlashChip {
 public:
  static constexpr uint16_t kManufacturer = 0x0089;
  static constexpr uint32_t kBlockWords = 0x10000;  // 128 KB
  static constexpr uint32_t kBufferWords = 16;

  // Device code 0x0016 (32 Mbit), 0x0017 (64 Mbit), 0x0018 (128 Mbit); any
  // other code answers as given with a 32 Mbit array.
  IntelStrataChip(ImageLane lane, uint16_t deviceCode, FlashTimebase& time, FlashTimes times);
  static uint32_t bytesFor(uint16_t deviceCode);

  void write(uint32_t word, uint16_t value) override;

  // Status register bits.
  static constexpr uint16_t kReady = 0x80, kEraseError = 0x20, kProgramError = 0x10;

 private:
  uint16_t readLocked(uint32_t word) override;
  bool readsArray() override { return mode_ == Mode::Array; }
  enum class Mode { Array, Identifier, Status, EraseSetup, WordSetup, BufferCount, BufferData, BufferConfirm };
  bool busy() const;
  uint16_t status() const;
  void start(uint32_t block, Clock::Duration span, bool failed, uint16_t errorBit);

  uint16_t deviceCode_;
  Mode mode_ = Mode::Array;
  uint16_t errors_ = 0;  // sticky SR.5..SR.1 until clear status
  Clock::Duration busyUntil_{0};
  bool busyForever_ = false;
  // The write buffer being filled.
  uint32_t bufferBlock_ = 0;
  uint32_t bufferLeft_ = 0;
  uint32_t bufferWindow_ = UINT32_MAX;
  uint16_t bufferCount_ = 0;
  uint32_t bufferWords_[kBufferWords] = {};
  uint16_t bufferData_[kBufferWords] = {};
};

}  // namespace hdk::sim
