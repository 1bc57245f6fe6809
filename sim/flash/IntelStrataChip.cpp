/*
 * Models the chip as a state machine driven by bus writes: a write is either the next step of a
 * pending sequence or a fresh command. Cells change at once when an operation is accepted; start()
 * then only makes the status read not ready until the time base reaches the end time. Reads answer
 * cells, identifier or status by the current mode. The base class's mutex guards this state:
 * read() takes it before readLocked(), write() takes it itself.
 */
#include "sim/flash/IntelStrataChip.h"

namespace hdk::sim {
namespace {

// Command codes of the StrataFlash command set (low byte of the bus value).
constexpr uint8_t kReadArray = 0xFF, kReadIdentifier = 0x90, kReadStatus = 0x70, kClearStatus = 0x50,
                  kBlockEraseSetup = 0x20, kConfirm = 0xD0, kWordProgram = 0x40, kWordProgramAlternate = 0x10,
                  kWriteToBuffer = 0xE8;
// A command out of sequence sets both error bits ("improper command sequence").
constexpr uint16_t kSequenceError = IntelStrataChip::kEraseError | IntelStrataChip::kProgramError;

}  // namespace

uint32_t IntelStrataChip::bytesFor(uint16_t deviceCode) {
  switch (deviceCode) {
    case 0x0017: return 8u << 20;
    case 0x0018: return 16u << 20;
    default: return 4u << 20;
  }
}

// The base class counts 16-bit words, so 0x0017 with its 8 MB has 4M words, or 64 blocks.
IntelStrataChip::IntelStrataChip(ImageLane lane, uint16_t deviceCode, FlashTimebase& time, FlashTimes times)
    : FlashChip(lane, bytesFor(deviceCode) / 2, time, times), deviceCode_(deviceCode) {}

bool IntelStrataChip::busy() const { return busyForever_ || time_.now() < busyUntil_; }

uint16_t IntelStrataChip::status() const { return uint16_t((busy() ? 0 : kReady) | errors_); }

uint16_t IntelStrataChip::readLocked(uint32_t word) {
  if (word >= words_) return 0xFFFF;
  switch (mode_) {
    case Mode::Array: return cell(word);
    case Mode::Identifier:
      switch (word % kBlockWords) {
        case 0: return kManufacturer;
        case 1: return deviceCode_;
        default: return 0;  // block unlocked
      }
    default: return status();
  }
}

void IntelStrataChip::start(uint32_t block, Clock::Duration span, bool failed, uint16_t errorBit) {
  mode_ = Mode::Status;
  // Nothing in this class resets busyForever_: from here on the status stays not ready and write()
  // drops every command. No error bit or busy time is recorded.
  if (neverReady_.count(block)) {
    busyForever_ = true;
    return;
  }
  if (failed) errors_ |= errorBit;
  busyUntil_ = time_.now() + span;
  busyTime_ += span;
}

void IntelStrataChip::write(uint32_t word, uint16_t value) {
  // Counted before the busy check, so a write that is then dropped still moves time, and may
  // itself be the cycle that ends the busy span.
  time_.cycle();
  std::lock_guard lock(mutex_);
  if (busy() || word >= words_) return;  // a busy chip takes only suspend, which is not used
  const uint8_t command = uint8_t(value);
  const uint32_t block = word / kBlockWords;
  switch (mode_) {
    case Mode::EraseSetup:
      if (command != kConfirm) {
        errors_ |= kSequenceError;
        mode_ = Mode::Status;
        return;
      }
      // A block with either fault keeps its cells and adds nothing to the erase count.
      if (!eraseFails_.count(block) && !neverReady_.count(block)) {
        erase(block * kBlockWords, kBlockWords);
        ++erases_;
      }
      start(block, times_.blockErase, eraseFails_.count(block) != 0, kEraseError);
      return;
    case Mode::WordSetup: {
      bool fails = programFails_.count(block) != 0;
      if (!fails && !neverReady_.count(block)) program(word, value);
      start(block, times_.bufferProgram, fails, kProgramError);
      return;
    }
    case Mode::BufferCount:
      if (command == kWriteToBuffer) return;  // the datasheet's flow asks again while the buffer is not free
      // The count arrives as words minus one: 2 announces three words, 15 fills the buffer and 16
      // is refused. It must be written inside the block that got the setup command.
      if (value > kBufferWords - 1 || word / kBlockWords != bufferBlock_) {
        errors_ |= kSequenceError;
        mode_ = Mode::Status;
        return;
      }
      bufferCount_ = uint16_t(value + 1);
      bufferLeft_ = bufferCount_;
      bufferWindow_ = UINT32_MAX;
      mode_ = Mode::BufferData;
      return;
    case Mode::BufferData: {
      // Every word of one load lies in the 16-word aligned window of the first.
      uint32_t window = word & ~(kBufferWords - 1);
      // UINT32_MAX is not a multiple of 16, so it can't be a real window. If the first word is
      // 0x1F the window is 0x10, and a later word 0x20 is out of sequence.
      if (bufferWindow_ == UINT32_MAX) bufferWindow_ = window;
      if (window != bufferWindow_) {
        errors_ |= kSequenceError;
        mode_ = Mode::Status;
        return;
      }
      // With a count of 3, bufferLeft_ runs 3, 2, 1 and the index 0, 1, 2.
      uint32_t index = bufferCount_ - bufferLeft_;
      bufferWords_[index] = word;
      bufferData_[index] = value;
      if (--bufferLeft_ == 0) mode_ = Mode::BufferConfirm;
      return;
    }
    case Mode::BufferConfirm: {
      if (command != kConfirm) {
        errors_ |= kSequenceError;
        mode_ = Mode::Status;
        return;
      }
      // Until this confirm the cells are untouched, so an aborted load programs nothing. Faults go
      // by the block of the setup command, not by the address of the confirm.
      bool fails = programFails_.count(bufferBlock_) != 0;
      if (!fails && !neverReady_.count(bufferBlock_))
        for (uint32_t i = 0; i < bufferCount_; ++i) program(bufferWords_[i], bufferData_[i]);
      start(bufferBlock_, times_.bufferProgram, fails, kProgramError);
      return;
    }
    // Array, Identifier and Status have no sequence pending, so the write is decoded as a new
    // command.
    default: break;
  }
  switch (command) {
    case kReadArray: mode_ = Mode::Array; break;
    case kReadIdentifier: mode_ = Mode::Identifier; break;
    case kReadStatus: mode_ = Mode::Status; break;
    case kClearStatus: errors_ = 0; break;
    case kBlockEraseSetup: mode_ = Mode::EraseSetup; break;
    case kWordProgram:
    case kWordProgramAlternate: mode_ = Mode::WordSetup; break;
    case kWriteToBuffer:
      bufferBlock_ = block;
      mode_ = Mode::BufferCount;
      break;
    default: break;  // lock-bit, suspend and query commands are not modelled
  }
}

}  // namespace hdk::sim
