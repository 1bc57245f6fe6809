// The 27.010 frame check sequence: a reflected CRC-8 over x^8 + x^2 + x + 1,
// started at 0xFF and sent as its ones' complement.
#pragma once

#include <cstdint>
#include <span>

namespace chanmux {

inline constexpr uint8_t kFcsInitial = 0xFF;
// What the CRC of the covered octets followed by a correct FCS always comes to.
inline constexpr uint8_t kFcsGood = 0xCF;

uint8_t fcsUpdate(uint8_t crc, uint8_t octet);
uint8_t fcsUpdate(uint8_t crc, std::span<const uint8_t> octets);

// The octet to transmit after the covered octets.
uint8_t frameCheckSequence(std::span<const uint8_t> covered);

}  // namespace chanmux
