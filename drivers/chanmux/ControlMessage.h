// Messages of the 27.010 control channel (UIH frames on DLCI 0): a type octet
// (EA, C/R, type), a length with EA, then the value octets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace chanmux {

// Type octet with EA and C/R cleared (27.010 5.4.6.3).
inline constexpr uint8_t kPn = 0x80;
inline constexpr uint8_t kPsc = 0x40;
inline constexpr uint8_t kCld = 0xC0;
inline constexpr uint8_t kTest = 0x20;
inline constexpr uint8_t kFcOn = 0xA0;
inline constexpr uint8_t kFcOff = 0x60;
inline constexpr uint8_t kMsc = 0xE0;
inline constexpr uint8_t kNsc = 0x10;
inline constexpr uint8_t kRpn = 0x90;
inline constexpr uint8_t kRls = 0x50;
inline constexpr uint8_t kSnc = 0xD0;

// V.24 signals of MSC with the EA bit removed.
inline constexpr uint8_t kV24Fc = 0x01;
inline constexpr uint8_t kV24Rtc = 0x02;
inline constexpr uint8_t kV24Rtr = 0x04;
inline constexpr uint8_t kV24Ic = 0x20;
inline constexpr uint8_t kV24Dv = 0x40;

// The DLCI octet of MSC and RLS carries EA and a fixed 1 in bit 1.
constexpr uint8_t dlciOctet(uint8_t dlci) { return static_cast<uint8_t>((dlci << 2) | 0x03); }
constexpr uint8_t signalOctet(uint8_t bits) { return static_cast<uint8_t>((bits << 1) | 0x01); }

struct ControlMessage {
  uint8_t typeOctet = 0;  // as received, with EA and C/R
  size_t declaredLength = 0;
  std::span<const uint8_t> value;  // the value octets present in the frame

  uint8_t type() const { return typeOctet & 0xFC; }
  bool command() const { return (typeOctet & 0x02) != 0; }
  // False when the declared length runs past the end of the frame.
  bool complete() const { return value.size() == declaredLength; }
};

// Walks the messages of one control-channel frame. Messages never span frames:
// a message longer than what is left is returned once, incomplete, and ends
// the walk, so nothing is read past the frame.
class ControlMessageReader {
 public:
  explicit ControlMessageReader(std::span<const uint8_t> information) : rest_(information) {}
  std::optional<ControlMessage> next();

 private:
  std::span<const uint8_t> rest_;
};

// One message with a single length octet (values of at most 127 octets).
std::vector<uint8_t> encodeControlMessage(uint8_t type, bool command, std::span<const uint8_t> value);

std::vector<uint8_t> encodeMscCommand(uint8_t dlci, uint8_t signals);
// The response repeats the break octet only when the command carried one.
std::vector<uint8_t> encodeMscResponse(uint8_t dlci, uint8_t signals, std::optional<uint8_t> breakOctet);

}  // namespace chanmux
