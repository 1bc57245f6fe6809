#include "CbsDataCoding.h"

#include <optional>
#include <vector>

namespace CbsDataCoding {
namespace {

// 23.038 section 5, CBS data coding scheme.
constexpr int kGroupMask = 0xF0;
constexpr int kUcs2WithLanguage = 0x11;
constexpr int kGeneralGroupMask = 0xC0;  // 01xx: general data coding indication
constexpr int kGeneralGroup = 0x40;
constexpr int kCompressed = 0x20;
constexpr int kGeneralAlphabetMask = 0x0C;
constexpr int kGeneralEightBit = 0x04;
constexpr int kGeneralUcs2 = 0x08;
constexpr int kWapGroup = 0xE0;
constexpr int kMessageClassGroup = 0xF0;  // 1111: data coding / message handling
constexpr int kMessageClassEightBit = 0x04;
// The packed two-letter language code (ISO 639) that leads UCS2 data of 0x11.
constexpr size_t kLanguageOctets = 2;

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::optional<std::vector<unsigned char>> octetsOf(const std::u16string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> octets;
  octets.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexValue(hex[i]);
    const int low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    octets.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return octets;
}

}  // namespace

Alphabet alphabetOf(int codingScheme) {
  const int dcs = codingScheme & 0xFF;
  if (dcs == kUcs2WithLanguage) return Alphabet::kUcs2;
  if ((dcs & kGeneralGroupMask) == kGeneralGroup) {
    if ((dcs & kCompressed) != 0) return Alphabet::kUndecodable;
    switch (dcs & kGeneralAlphabetMask) {
      case kGeneralEightBit: return Alphabet::kEightBit;
      case kGeneralUcs2: return Alphabet::kUcs2;
      default: return Alphabet::kGsm7;
    }
  }
  if ((dcs & kGroupMask) == kWapGroup) return Alphabet::kUndecodable;
  if ((dcs & kGroupMask) == kMessageClassGroup) {
    return (dcs & kMessageClassEightBit) != 0 ? Alphabet::kEightBit : Alphabet::kGsm7;
  }
  return Alphabet::kGsm7;
}

std::u16string decodePage(int codingScheme, const std::u16string& text) {
  const Alphabet alphabet = alphabetOf(codingScheme);
  if (alphabet != Alphabet::kEightBit && alphabet != Alphabet::kUcs2) return text;
  const std::optional<std::vector<unsigned char>> octets = octetsOf(text);
  if (!octets) return text;
  std::u16string decoded;
  if (alphabet == Alphabet::kEightBit) {
    for (unsigned char octet : *octets) decoded.push_back(octet);
    return decoded;
  }
  size_t first = (codingScheme & 0xFF) == kUcs2WithLanguage ? kLanguageOctets : 0;
  if (octets->size() < first || (octets->size() - first) % 2 != 0) return text;
  for (size_t i = first; i < octets->size(); i += 2) {
    decoded.push_back(static_cast<char16_t>((*octets)[i] << 8 | (*octets)[i + 1]));
  }
  return decoded;
}

}  // namespace CbsDataCoding
