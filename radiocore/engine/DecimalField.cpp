#include "DecimalField.h"

#include "AtStream.h"

AtStream& DecimalField::read(AtStream& stream) const {
  stream.skipBlanks(false);
  // Unsigned arithmetic: an absurdly long number wraps instead of overflowing.
  unsigned value = 0;
  bool anyDigit = false;
  char c = 0;
  while (stream.readChar(c)) {
    if (c < '0' || c > '9') {
      stream.unreadChar();
      break;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
    anyDigit = true;
  }
  target_ = anyDigit ? static_cast<int>(value) : default_;
  return stream;
}
