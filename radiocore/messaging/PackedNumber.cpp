#include "PackedNumber.h"

#include <cstring>

#include "DialDigits.h"

namespace {

constexpr char kNibbleAlphabet[] = "0123456789+#abc";

}  // namespace

void PackedNumber::clear() {
  international_ = 0;
  count_ = 0;
  std::memset(digits_, 0xFF, sizeof digits_);
}

void PackedNumber::parse(const WCHAR* dialText) {
  clear();
  if (dialText == nullptr) return;
  const WCHAR* position = dialText;
  if (*position == u'+') {
    international_ = 1;
    ++position;
  }
  int stored = 0;
  uint8_t high = 0;
  while (stored < kDigitBytes && *position != 0 && high != kFillerNibble) {
    WCHAR digit = 0;
    position = nextDialDigit(position, digit);
    if (position == nullptr) break;
    const uint8_t low = digitCode(digit);
    if (low == kFillerNibble) break;
    position = nextDialDigit(position, digit);
    high = position == nullptr ? kFillerNibble : digitCode(digit);
    digits_[stored++] = static_cast<uint8_t>(high << 4 | low);
    if (position == nullptr) break;
  }
  count_ = static_cast<uint8_t>(2 * stored - (stored > 0 && high == kFillerNibble ? 1 : 0));
}

bool PackedNumber::equals(const PackedNumber& other) const {
  return international_ == other.international_ && count_ == other.count_ &&
         std::memcmp(digits_, other.digits_, (count_ + 1) / 2) == 0;
}

std::unique_ptr<char[]> PackedNumber::toText() const {
  auto text = std::make_unique<char[]>(international_ + count_ + 1);
  char* out = text.get();
  if (international_) *out++ = '+';
  for (int i = 0; i < count_; ++i) {
    const uint8_t byte = digits_[i / 2];
    const uint8_t nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
    if (nibble == kFillerNibble) break;
    *out++ = kNibbleAlphabet[nibble];
  }
  *out = 0;
  return text;
}
