/*
 * Puts one chip, or two side by side, behind byte offsets. The chips share one image and one time
 * base, and the image is built first because each chip's lane points to it. An access turns its
 * offset into a chip and a word: offset / 2 on a single chip; on a pair, offset / 4 is the word
 * and the parity of offset / 2 picks the chip.
 */
#include "sim/flash/SimulatedFlash.h"

namespace hdk::sim {

FlashTimes typicalTimes(FlashKind kind) {
  FlashTimes times;
  // The other defaults of FlashTimes already fit both kinds; only the erase time differs.
  if (kind == FlashKind::AmdX16) times.blockErase = std::chrono::milliseconds(700);
  return times;
}

SimulatedFlash::SimulatedFlash(Clock& clock, const FlashConfig& config)
    : kind_(config.kind), time_(clock, config.busCycle) {
  const bool amd = config.kind == FlashKind::AmdX16;
  const uint32_t chipBytes =
      amd ? AmdBootChip::bytesFor(config.deviceCode) : IntelStrataChip::bytesFor(config.deviceCode);
  const uint32_t chips = config.kind == FlashKind::IntelPairX32 ? 2 : 1;
  image_ = config.image.empty() ? std::make_unique<FlashImage>(chipBytes * chips)
                                : std::make_unique<FlashImage>(config.image, chipBytes * chips);
  for (uint32_t i = 0; i < chips; ++i) {
    // A single chip gets stride 2. In a pair both strides are 4, starting at bytes 0 and 2, so
    // word n of the second chip lies at byte 4n + 2.
    ImageLane lane{image_.get(), 2 * i, 2 * chips};
    if (amd) {
      chips_.push_back(std::make_unique<AmdBootChip>(lane, config.manufacturer, config.deviceCode, time_, config.times));
    } else {
      chips_.push_back(std::make_unique<IntelStrataChip>(lane, config.deviceCode, time_, config.times));
    }
  }
}

// On the 32-bit bus a 16-bit access reaches the chip of its half.
uint16_t SimulatedFlash::read16(uint32_t offset) {
  if (chips_.size() == 1) return chips_[0]->read(offset / 2);
  return chips_[(offset / 2) % 2]->read(offset / 4);
}

void SimulatedFlash::readWords(uint32_t offset, uint16_t* out, uint32_t words) {
  if (chips_.size() == 1) return chips_[0]->readRun(offset / 2, words, out, 1);
  // Side by side, the bus's words alternate between the two chips.
  const uint32_t first = (offset / 2) % 2;
  const uint32_t word = offset / 4;
  chips_[first]->readRun(word, (words + 1) / 2, out, 2);
  // Five words from offset 6 start on the second chip: it gives three from its word 1, and the
  // first chip gives two from its word 2. Adding first steps to the next bus word in that case.
  if (words > 1) chips_[1 - first]->readRun(word + first, words / 2, out + 1, 2);
}

uint32_t SimulatedFlash::read32(uint32_t offset) {
  if (chips_.size() == 1) return chips_[0]->read(offset / 2) | uint32_t(chips_[0]->read(offset / 2 + 1)) << 16;
  return chips_[0]->read(offset / 4) | uint32_t(chips_[1]->read(offset / 4)) << 16;
}

void SimulatedFlash::write16(uint32_t offset, uint16_t value) {
  if (chips_.size() == 1) return chips_[0]->write(offset / 2, value);
  chips_[(offset / 2) % 2]->write(offset / 4, value);
}

void SimulatedFlash::write32(uint32_t offset, uint32_t value) {
  if (chips_.size() == 1) {
    // A 16-bit bus needs two write cycles here, low half first at the lower word address.
    chips_[0]->write(offset / 2, uint16_t(value));
    chips_[0]->write(offset / 2 + 1, uint16_t(value >> 16));
    return;
  }
  chips_[0]->write(offset / 4, uint16_t(value));
  chips_[1]->write(offset / 4, uint16_t(value >> 16));
}

uint64_t SimulatedFlash::erases() const {
  uint64_t n = 0;
  for (auto& c : chips_) n += c->erases();
  // Chips side by side erase one bus block together.
  return n / chips_.size();
}

Clock::Duration SimulatedFlash::busyTime() const {
  // Chips side by side work at the same time: the bus waits for the slower.
  Clock::Duration longest{0};
  for (auto& c : chips_) longest = std::max(longest, c->busyTime());
  return longest;
}

}  // namespace hdk::sim
