#include "KeywordField.h"

#include "AtStream.h"

bool KeywordField::read(AtStream& stream) {
  matcher_.reset();
  stream.skipBlanks(false);
  char c = 0;
  while (stream.readChar(c)) {
    if (!matcher_.feed(c)) {
      // The refused character is consumed, except a line's end, which the
      // caller's skip of the line needs to find.
      if (c == '\r') stream.unreadChar();
      break;
    }
    if (matcher_.isMatched()) {
      target_ = matcher_.getIndex();
      return true;
    }
  }
  target_ = default_;
  return false;
}
