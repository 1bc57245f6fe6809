// Test data for the disk and file tests: bytes that differ from block to
// block and from seed to seed, so a sector written to the wrong place, a
// cluster chained wrongly or a file mixed with another reads back different.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hdk::testing {

// `size` bytes from `seed`. A 512-byte sector of i * 7 alone would repeat the
// one before it; the term in i >> 9 moves each sector on by one, so sectors
// repeat only every 128 KiB.
inline std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + seed + (i >> 9));
  return bytes;
}

}  // namespace hdk::testing
