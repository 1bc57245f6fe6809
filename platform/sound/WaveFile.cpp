#include "WaveFile.h"

#include <cstring>

namespace hdk::sound {
namespace {

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kChunkHeader = 8;
constexpr size_t kByteRateOffset = 8;  // within "fmt ": format, channels, sample rate, then the byte rate

}  // namespace

std::optional<uint32_t> waveLengthMs(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::optional<uint32_t> byteRate;
  size_t at = 12;
  while (at + kChunkHeader <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    uint64_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < kByteRateOffset + 4 || at + kChunkHeader + size > bytes.size()) return std::nullopt;
      byteRate = le32(chunk + kChunkHeader + kByteRateOffset);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!byteRate || *byteRate == 0) return std::nullopt;
      // A data chunk cut short by the file end plays what is there.
      uint64_t available = std::min<uint64_t>(size, bytes.size() - at - kChunkHeader);
      return static_cast<uint32_t>(available * 1000 / *byteRate);
    }
    at += kChunkHeader + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

}  // namespace hdk::sound
