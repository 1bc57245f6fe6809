// Little-endian reads and writes for the bundle's byte form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hdk::resources {

// The bit of a key's 32-bit form that makes the rest the offset of its name.
inline constexpr uint32_t kBundleNameFlag = 0x80000000u;

inline uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline void appendLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void writeLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A counted text: its length in code units, then the units.
inline void appendText(std::vector<uint8_t>& out, const std::u16string& text) {
  appendLe16(out, static_cast<uint16_t>(text.size()));
  for (char16_t c : text) appendLe16(out, c);
}

}  // namespace hdk::resources
