// The byte forms of a GPRS dial-up entry, written out as the connection
// settings applet stores them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace chanmux::testing {

// Byte forms as the connection settings applet writes them.
inline std::vector<uint8_t> prvRecord(uint16_t index, const std::u16string& name, bool terminated = true) {
  std::vector<uint8_t> record(82, 0);
  record[0] = static_cast<uint8_t>(index & 0xFF);
  record[1] = static_cast<uint8_t>(index >> 8);
  for (size_t i = 0; i < name.size() && 2 + 2 * i + 1 < record.size(); ++i) {
    record[2 + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
    record[3 + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
  }
  if (!terminated)
    for (size_t i = 2 + 2 * name.size(); i < record.size(); ++i) record[i] = 'x';
  return record;
}

inline void put32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

inline std::vector<uint8_t> devCfg(uint32_t kind, const std::u16string& apn, std::array<uint32_t, 5> minimum = {},
                            std::array<uint32_t, 5> requested = {}) {
  std::vector<uint8_t> v(644, 0);
  put32(v, 0, kind);
  for (size_t i = 0; i < apn.size() && 4 + 2 * i + 1 < 204; ++i) {
    v[4 + 2 * i] = static_cast<uint8_t>(apn[i] & 0xFF);
    v[5 + 2 * i] = static_cast<uint8_t>(apn[i] >> 8);
  }
  for (size_t i = 0; i < 5; ++i) {
    put32(v, 204 + 4 * i, minimum[i]);
    put32(v, 224 + 4 * i, requested[i]);
  }
  return v;
}

}  // namespace chanmux::testing
