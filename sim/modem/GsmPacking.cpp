#include "modem/GsmPacking.h"

namespace hdk::sim {

std::string packSeptets(std::string_view text) {
  std::string septets(text);
  // 23.038 6.1.2.3.1: seven spare bits at the end are filled with CR, so that
  // a receiver does not read them as '@'.
  if (septets.size() % 8 == 7) septets.push_back('\r');
  std::string out;
  unsigned accumulator = 0;
  int bits = 0;
  for (char c : septets) {
    accumulator |= (static_cast<unsigned>(static_cast<unsigned char>(c)) & 0x7F) << bits;
    bits += 7;
    while (bits >= 8) {
      out.push_back(static_cast<char>(accumulator & 0xFF));
      accumulator >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(static_cast<char>(accumulator & 0xFF));
  return out;
}

std::optional<std::string> unpackSeptets(std::string_view octets, std::size_t count) {
  if ((count * 7 + 7) / 8 > octets.size()) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t bit = i * 7;
    unsigned value = static_cast<unsigned char>(octets[bit / 8]) >> (bit % 8);
    if (bit % 8 > 1) value |= static_cast<unsigned>(static_cast<unsigned char>(octets[bit / 8 + 1])) << (8 - bit % 8);
    out.push_back(static_cast<char>(value & 0x7F));
  }
  return out;
}

std::string toHex(std::string_view octets) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (char c : octets) {
    const auto b = static_cast<unsigned char>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0xF]);
  }
  return hex;
}

bool fromHex(std::string_view hex, std::string& octets) {
  if (hex.size() % 2) return false;
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  octets.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    octets.push_back(static_cast<char>(hi << 4 | lo));
  }
  return true;
}

}  // namespace hdk::sim
