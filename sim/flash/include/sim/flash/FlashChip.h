// One 16-bit NOR flash chip as its bus sees it: word reads and writes at word
// addresses of the chip. Its array is a lane of a FlashImage (every word of
// one chip, or every other word when two chips share a 32-bit bus).
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "sim/flash/FlashImage.h"
#include "sim/flash/FlashTimebase.h"

namespace hdk::sim {

// Where a chip's words lie in the image: word w at byte first + w * stride.
struct ImageLane {
  FlashImage* image = nullptr;
  uint32_t first = 0;
  uint32_t stride = 2;
};

// Typical times of the datasheets (they set the pace; the maxima are what a
// driver's time-outs allow for).
struct FlashTimes {
  Clock::Duration blockErase{std::chrono::milliseconds(1000)};
  Clock::Duration bufferProgram{std::chrono::microseconds(218)};  // one write-buffer load (Intel)
  Clock::Duration wordProgram{std::chrono::microseconds(11)};      // one word (AMD)
};

class FlashChip {
 public:
  FlashChip(ImageLane lane, uint32_t words, FlashTimebase& time, FlashTimes times)
      : lane_(lane), words_(words), time_(time), times_(times) {}
  virtual ~FlashChip() = default;

  uint16_t read(uint32_t word) {
    time_.cycle();
    std::lock_guard lock(mutex_);
    return readLocked(word);
  }
  // `count` reads of consecutive words from `word`, as that many read() calls
  // would answer them, into out[0], out[outStride], ...: a driver copying a
  // block out of the array takes the chip's lock once, not once a word.
  void readRun(uint32_t word, uint32_t count, uint16_t* out, uint32_t outStride) {
    std::lock_guard lock(mutex_);
    if (readsArray()) {
      // Array reads answer the cells whenever they come: the run's cycles
      // are counted at once.
      time_.cycles(count);
      for (uint32_t i = 0; i < count; ++i) out[size_t(i) * outStride] = word + i < words_ ? cell(word + i) : 0xFFFF;
      return;
    }
    for (uint32_t i = 0; i < count; ++i) {
      time_.cycle();
      out[size_t(i) * outStride] = readLocked(word + i);
    }
  }
  virtual void write(uint32_t word, uint16_t value) = 0;
  uint32_t words() const { return words_; }

  // Faults on demand, by erase block (Intel) or sector (AMD) index of the
  // first word an operation touches: the operation never ends; it ends
  // reporting an erase or a program error.
  void setNeverReady(uint32_t block) { std::lock_guard l(mutex_); neverReady_.insert(block); }
  void setEraseFails(uint32_t block) { std::lock_guard l(mutex_); eraseFails_.insert(block); }
  void setProgramFails(uint32_t block) { std::lock_guard l(mutex_); programFails_.insert(block); }
  void clearFaults() {
    std::lock_guard l(mutex_);
    neverReady_.clear();
    eraseFails_.clear();
    programFails_.clear();
  }
  // Power goes once `erases` more erases have ended: the block last erased
  // keeps nothing, and from then on nothing erased or programmed reaches the
  // array, whatever the driver goes on sending (its chips have no power).
  void cutPowerAfterErases(uint32_t erases) { std::lock_guard l(mutex_); erasesBeforeCut_ = erases; }
  // Completed erases per block, for a driver's erase count.
  uint64_t erases() const { std::lock_guard l(mutex_); return erases_; }
  // Time the chip has spent erasing and programming.
  Clock::Duration busyTime() const { std::lock_guard l(mutex_); return busyTime_; }

 protected:
  // One read, under the chip's lock.
  virtual uint16_t readLocked(uint32_t word) = 0;
  // Under the lock: whether reads answer the array, and go on doing so
  // however much time passes until the next command.
  virtual bool readsArray() = 0;
  uint16_t cell(uint32_t word) const { return lane_.image->word(lane_.first + word * lane_.stride); }
  // NOR programming only clears bits.
  void program(uint32_t word, uint16_t value) {
    if (powerCut_) return;
    uint32_t at = lane_.first + word * lane_.stride;
    lane_.image->setWord(at, uint16_t(lane_.image->word(at) & value));
  }
  void erase(uint32_t first, uint32_t count) {
    if (powerCut_) return;
    for (uint32_t w = first; w < first + count && w < words_; ++w) lane_.image->setWord(lane_.first + w * lane_.stride, 0xFFFF);
    if (erasesBeforeCut_ > 0 && --erasesBeforeCut_ == 0) powerCut_ = true;
  }

  ImageLane lane_;
  uint32_t words_;
  FlashTimebase& time_;
  FlashTimes times_;
  mutable std::mutex mutex_;
  std::set<uint32_t> neverReady_, eraseFails_, programFails_;
  uint64_t erases_ = 0;
  uint32_t erasesBeforeCut_ = 0;
  bool powerCut_ = false;
  Clock::Duration busyTime_{0};
};

}  // namespace hdk::sim
