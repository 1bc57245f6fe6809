// A short message's text as the modem passes it in text mode, with the data
// coding scheme and first octet of its header. Oracles: decoding never fails;
// hexadecimal digits read as octets give those octets' digits back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "UserDataText.h"

namespace {

std::u16string hexOf(const std::vector<unsigned char>& octets) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (unsigned char octet : octets) {
    text += digits[octet >> 4];
    text += digits[octet & 0x0F];
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::u16string text;
  for (size_t i = 2; i < size; ++i) text += static_cast<char16_t>(data[i]);
  UserDataText::messageText(data[0], data[1], text);
  for (auto alphabet : {UserDataText::Alphabet::kEightBit, UserDataText::Alphabet::kUcs2}) {
    UserDataText::decodeHex(alphabet, text, data[1] % 8);
  }
  if (auto octets = UserDataText::octetsOfHex(text)) {
    if (octets->size() * 2 != text.size()) std::abort();
    if (UserDataText::octetsOfHex(hexOf(*octets)) != octets) std::abort();
  }
  return 0;
}
