#include "Fcs.h"

#include <array>

namespace chanmux {
namespace {

// Polynomial x^8 + x^2 + x + 1 taken bit-reversed, as the octets go out LSB first.
constexpr uint8_t kReversedPolynomial = 0xE0;

constexpr std::array<uint8_t, 256> makeTable() {
  std::array<uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ kReversedPolynomial : crc >> 1;
    table[i] = static_cast<uint8_t>(crc);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kTable = makeTable();

}  // namespace

uint8_t fcsUpdate(uint8_t crc, uint8_t octet) { return kTable[crc ^ octet]; }

uint8_t fcsUpdate(uint8_t crc, std::span<const uint8_t> octets) {
  for (uint8_t o : octets) crc = kTable[crc ^ o];
  return crc;
}

uint8_t frameCheckSequence(std::span<const uint8_t> covered) {
  return static_cast<uint8_t>(0xFF - fcsUpdate(kFcsInitial, covered));
}

}  // namespace chanmux
