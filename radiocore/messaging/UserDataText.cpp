/*
 * Decodes in three steps: the coding scheme picks the alphabet, the digits become octets, and the
 * octets after any header become UTF-16 units. When a step fails, messageText hands back the text
 * it was given, so undecodable data still shows as its digits.
 */
#include "UserDataText.h"

namespace UserDataText {
namespace {

// 23.038 section 4, SMS data coding scheme.
constexpr int kGroupMask = 0xF0;
constexpr int kGeneralGroupMask = 0x80;  // 0xxx: general (and marked for deletion)
constexpr int kCompressed = 0x20;
constexpr int kAlphabetMask = 0x0C;
constexpr int kEightBit = 0x04;
constexpr int kUcs2 = 0x08;
constexpr int kWaitingStoreUcs2 = 0xE0;
constexpr int kMessageClassGroup = 0xF0;
constexpr int kMessageClassEightBit = 0x04;
// 23.040 first octet: TP-User-Data-Header-Indicator.
constexpr int kUserDataHeader = 0x40;

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

Alphabet alphabetOfMessage(int codingScheme) {
  const int dcs = codingScheme & 0xFF;
  if ((dcs & kGeneralGroupMask) == 0) {
    if ((dcs & kCompressed) != 0) return Alphabet::kUndecodable;
    // The two lowest bits play no part: 0x19 masked with 0x0C gives 0x08, which is UCS2. The
    // default takes both 0x00 and the reserved 0x0C.
    switch (dcs & kAlphabetMask) {
      case kEightBit: return Alphabet::kEightBit;
      case kUcs2: return Alphabet::kUcs2;
      default: return Alphabet::kGsm7;
    }
  }
  if ((dcs & kGroupMask) == kWaitingStoreUcs2) return Alphabet::kUcs2;
  if ((dcs & kGroupMask) == kMessageClassGroup) {
    return (dcs & kMessageClassEightBit) != 0 ? Alphabet::kEightBit : Alphabet::kGsm7;
  }
  // Groups 0x80 to 0xD0 end here, whatever their low bits say.
  return Alphabet::kGsm7;
}

std::optional<std::vector<unsigned char>> octetsOfHex(const std::u16string& hex) {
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

std::optional<std::u16string> decodeHex(Alphabet alphabet, const std::u16string& hex, size_t skip) {
  if (alphabet != Alphabet::kEightBit && alphabet != Alphabet::kUcs2) return std::nullopt;
  const std::optional<std::vector<unsigned char>> octets = octetsOfHex(hex);
  // A header that takes up all the octets is accepted and gives an empty text.
  if (!octets || octets->size() < skip) return std::nullopt;
  std::u16string text;
  if (alphabet == Alphabet::kEightBit) {
    // Each octet becomes the UTF-16 unit of the same value, as in Latin-1.
    for (size_t i = skip; i < octets->size(); ++i) text.push_back((*octets)[i]);
    return text;
  }
  if ((octets->size() - skip) % 2 != 0) return std::nullopt;
  for (size_t i = skip; i < octets->size(); i += 2) {
    // The octets 04 and 1F give 0x041F. Surrogate pairs need no handling, as each half is copied
    // as its own unit.
    text.push_back(static_cast<char16_t>((*octets)[i] << 8 | (*octets)[i + 1]));
  }
  return text;
}

std::u16string messageText(int codingScheme, int firstOctet, const std::u16string& text) {
  const Alphabet alphabet = alphabetOfMessage(codingScheme);
  if (alphabet != Alphabet::kEightBit && alphabet != Alphabet::kUcs2) return text;
  size_t header = 0;
  if ((firstOctet & kUserDataHeader) != 0) {
    const std::optional<std::vector<unsigned char>> octets = octetsOfHex(text.substr(0, 2));
    if (!octets || octets->empty()) return text;
    // The length octet does not count itself: a first octet of 05 means 6 octets to skip.
    header = 1 + static_cast<size_t>((*octets)[0]);  // the length octet and the header
  }
  return decodeHex(alphabet, text, header).value_or(text);
}

}  // namespace UserDataText
