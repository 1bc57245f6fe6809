// The jacket's flash as the processor's bus sees it: one Intel chip (16-bit),
// two Intel chips side by side (32-bit bus, the first chip on the low half),
// or one AMD/Fujitsu chip (16-bit), at byte offsets of the flash window; and
// the processor's OS timer counting on the same time base.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "sim/flash/AmdBootChip.h"
#include "sim/flash/IntelStrataChip.h"

namespace hdk::sim {

enum class FlashKind { IntelX16, IntelPairX32, AmdX16 };

struct FlashConfig {
  FlashKind kind = FlashKind::IntelX16;
  uint16_t manufacturer = AmdBootChip::kAmd;  // AMD/Fujitsu only; Intel answers 0x0089
  uint16_t deviceCode = 0x0016;
  FlashTimes times;
  Clock::Duration busCycle{std::chrono::nanoseconds(100)};
  std::filesystem::path image;  // empty: in memory
};

// The datasheets' typical times of each kind (Intel: block erase 1 s, a
// 32-byte buffer 218 us; AMD/Fujitsu: sector erase 0.7 s, a word 11 us).
FlashTimes typicalTimes(FlashKind kind);

class SimulatedFlash {
 public:
  SimulatedFlash(Clock& clock, const FlashConfig& config);
  bool ok() const { return image_->ok(); }

  uint32_t size() const { return image_->size(); }
  uint16_t read16(uint32_t offset);
  // The 16-bit reads of `words` words from `offset` (even) in address order,
  // as read16 answers each, into `out`.
  void readWords(uint32_t offset, uint16_t* out, uint32_t words);
  uint32_t read32(uint32_t offset);
  void write16(uint32_t offset, uint16_t value);
  void write32(uint32_t offset, uint32_t value);
  uint32_t osTimerCount() { return time_.osTimerCount(); }

  FlashKind kind() const { return kind_; }
  // The chips, low half first; their faults and counters.
  FlashChip& chip(size_t index) { return *chips_.at(index); }
  size_t chipCount() const { return chips_.size(); }
  // The array's bytes as they are, bypassing the command state (a dump).
  FlashImage& image() { return *image_; }
  FlashTimebase& time() { return time_; }
  uint64_t erases() const;
  Clock::Duration busyTime() const;

 private:
  FlashKind kind_;
  FlashTimebase time_;
  std::unique_ptr<FlashImage> image_;
  std::vector<std::unique_ptr<FlashChip>> chips_;
};

}  // namespace hdk::sim
