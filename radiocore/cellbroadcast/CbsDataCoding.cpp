/*
 * Finds a page's alphabet from the low eight bits of its coding scheme and decodes the text to
 * match. The one exact value is tested before the groups, and whatever no test claims counts as
 * the default alphabet. If the decoder gives no result, the page keeps its text as it came.
 */
#include "CbsDataCoding.h"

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

}  // namespace

Alphabet alphabetOf(int codingScheme) {
  const int dcs = codingScheme & 0xFF;
  if (dcs == kUcs2WithLanguage) return Alphabet::kUcs2;
  if ((dcs & kGeneralGroupMask) == kGeneralGroup) {
    if ((dcs & kCompressed) != 0) return Alphabet::kUndecodable;
    // For example, 0x48 is in the general group, uncompressed, and its alphabet bits are 0x08, so
    // it is UCS2; 0x4C falls to the default.
    switch (dcs & kGeneralAlphabetMask) {
      case kGeneralEightBit: return Alphabet::kEightBit;
      case kGeneralUcs2: return Alphabet::kUcs2;
      default: return Alphabet::kGsm7;
    }
  }
  if ((dcs & kGroupMask) == kWapGroup) return Alphabet::kUndecodable;
  if ((dcs & kGroupMask) == kMessageClassGroup) {
    // 0xF4 is 8-bit data, 0xF0 the default alphabet.
    return (dcs & kMessageClassEightBit) != 0 ? Alphabet::kEightBit : Alphabet::kGsm7;
  }
  return Alphabet::kGsm7;
}

std::u16string decodePage(int codingScheme, const std::u16string& text) {
  // Two octets are four hexadecimal digits of the page.
  const size_t language = (codingScheme & 0xFF) == kUcs2WithLanguage ? kLanguageOctets : 0;
  return UserDataText::decodeHex(alphabetOf(codingScheme), text, language).value_or(text);
}

}  // namespace CbsDataCoding
