// The 27.010 FCS worked out bit by bit, as the standard's annex describes the
// shift register, so that tests do not check the driver's table against itself.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace chanmux::testing {

inline uint8_t fcs27010(const std::vector<uint8_t>& covered) {
  uint8_t crc = 0xFF;
  for (uint8_t octet : covered) {
    for (int i = 0; i < 8; ++i) {
      const bool bit = (octet >> i) & 1;
      crc = ((crc ^ bit) & 1) ? static_cast<uint8_t>((crc >> 1) ^ 0xE0) : static_cast<uint8_t>(crc >> 1);
    }
  }
  return static_cast<uint8_t>(0xFF - crc);
}

inline std::vector<uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

inline std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

inline std::vector<uint8_t> text(const char* s) {
  std::vector<uint8_t> out;
  while (*s) out.push_back(static_cast<uint8_t>(*s++));
  return out;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace chanmux::testing
