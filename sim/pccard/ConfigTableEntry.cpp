#include "sim/pccard/ConfigTableEntry.h"

#include "sim/pccard/Cis.h"

namespace hdk::sim {

using namespace cis;

namespace {

class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool take(uint8_t& out) {
    if (at_ >= bytes_.size()) return false;
    out = bytes_[at_++];
    return true;
  }
  // A little-endian field of 0, 1, 2 or 4 octets (size code 0-3).
  bool takeField(unsigned sizeCode, uint32_t& out) {
    unsigned size = sizeCode == 3 ? 4 : sizeCode;
    out = 0;
    for (unsigned i = 0; i < size; ++i) {
      uint8_t octet;
      if (!take(octet)) return false;
      out |= uint32_t(octet) << (8 * i);
    }
    return true;
  }
  // A parameter octet followed by its extension octets (bit 7 set means more).
  bool skipExtended() {
    uint8_t octet;
    do {
      if (!take(octet)) return false;
    } while (octet & TPCE_EXT);
    return true;
  }
  bool skip(size_t count) {
    if (bytes_.size() - at_ < count) return false;
    at_ += count;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

bool skipPower(Cursor& in) {
  uint8_t selection;
  if (!in.take(selection)) return false;
  for (int bit = 0; bit < 7; ++bit)
    if ((selection & (1 << bit)) && !in.skipExtended()) return false;
  return true;
}

bool skipTiming(Cursor& in) {
  uint8_t timing;
  if (!in.take(timing)) return false;
  // Scales of 7 (WAIT in bits 0-1: 3) and (READY in bits 2-4: 7) mean "not given".
  if ((timing & 0x03) != 0x03 && !in.skipExtended()) return false;
  if ((timing & 0x1C) != 0x1C && !in.skipExtended()) return false;
  if ((timing & 0xE0) != 0xE0 && !in.skipExtended()) return false;
  return true;
}

}  // namespace

std::optional<ConfigTableEntry> parseConfigTableEntry(std::span<const uint8_t> body) {
  Cursor in(body);
  ConfigTableEntry entry;
  uint8_t index, features;
  if (!in.take(index)) return std::nullopt;
  entry.index = index & TPCE_INDX_MASK;
  entry.isDefault = index & TPCE_INDX_DEFAULT;
  if ((index & TPCE_INDX_INTFACE) && !in.skip(1)) return std::nullopt;
  // An entry may end after its index: it then takes everything from the default entry.
  if (!in.take(features)) return entry;
  for (int i = 0; i < (features & TPCE_FS_POWER); ++i)
    if (!skipPower(in)) return std::nullopt;
  if ((features & TPCE_FS_TIMING) && !skipTiming(in)) return std::nullopt;
  if (features & TPCE_FS_IO) {
    uint8_t io;
    if (!in.take(io)) return std::nullopt;
    entry.hasIo = true;
    entry.ioAddressLines = io & TPCE_IO_LINES;
    if (io & TPCE_IO_RANGE) {
      uint8_t ranges;
      if (!in.take(ranges)) return std::nullopt;
      unsigned count = (ranges & 0x0F) + 1;
      unsigned addressSize = (ranges >> 4) & 0x03, lengthSize = (ranges >> 6) & 0x03;
      for (unsigned i = 0; i < count; ++i) {
        IoRange range;
        if (!in.takeField(addressSize, range.base) || !in.takeField(lengthSize, range.lengthField))
          return std::nullopt;
        entry.ioRanges.push_back(range);
      }
    }
  }
  return entry;
}

}  // namespace hdk::sim
