#include "HexBytesField.h"

#include "AtStream.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

AtStream& HexBytesField::read(AtStream& stream) const {
  stream.skipBlanks(false);
  int count = 0;
  int digits = 0;
  char c = 0;
  while (count < capacity_ && stream.readChar(c)) {
    const int digit = hexDigit(c);
    if (digit < 0) {
      stream.unreadChar();
      break;
    }
    if (digits == 0) {
      buffer_[count] = static_cast<BYTE>(digit);
      digits = 1;
    } else {
      buffer_[count] = static_cast<BYTE>(buffer_[count] * 16 + digit);
      digits = 0;
      ++count;
    }
  }
  if (digits == 1) ++count;
  if (count_ != nullptr) *count_ = count;
  return stream;
}

AtStream& HexBytesField::write(AtStream& stream, int count) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < count && i < capacity_; ++i) {
    stream.writeChar(kDigits[buffer_[i] >> 4]).writeChar(kDigits[buffer_[i] & 0x0F]);
  }
  return stream;
}
