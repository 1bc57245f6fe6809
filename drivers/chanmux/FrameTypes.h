// Octet values of the 27.010 basic option as this driver sends and recognises them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chanmux {

inline constexpr uint8_t kFlag = 0xF9;

// Address octet: EA in bit 0, C/R in bit 1, the DLCI in bits 2 to 7.
inline constexpr uint8_t kEa = 0x01;
inline constexpr uint8_t kCr = 0x02;
inline constexpr uint8_t kMaxDlci = 63;
inline constexpr uint8_t kControlDlci = 0;

// Control octet without the P/F bit (27.010 5.2.1.3).
inline constexpr uint8_t kPf = 0x10;
inline constexpr uint8_t kSabm = 0x2F;
inline constexpr uint8_t kUa = 0x63;
inline constexpr uint8_t kDm = 0x0F;
inline constexpr uint8_t kDisc = 0x43;
inline constexpr uint8_t kUih = 0xEF;
inline constexpr uint8_t kUi = 0x03;

// One length octet holds 0..127; the handheld never sends and never accepts more.
inline constexpr size_t kMaxInformation = 127;
// N1: the largest information field this side sends (the +CMUX default).
inline constexpr size_t kDefaultN1 = 31;
// Flag, address, control, length, FCS, flag.
inline constexpr size_t kFrameOverhead = 6;

constexpr uint8_t dlciOf(uint8_t address) { return address >> 2; }
constexpr bool commandResponseOf(uint8_t address) { return (address & kCr) != 0; }
// The address octet without EA, as the multiplexer's callers pass it.
constexpr uint8_t addressFor(uint8_t dlci, bool commandResponse) {
  return static_cast<uint8_t>((dlci << 2) | (commandResponse ? kCr : 0));
}

}  // namespace chanmux
