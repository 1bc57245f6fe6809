#include "QuotedString.h"

#include <string>

#include "AtStream.h"
#include "GsmAlphabet.h"

AtStream& QuotedString::read(AtStream& stream) const {
  stream.skipBlanks(false);
  if (quoteRequired_) {
    stream.expectChar('"');
    if (stream.getLatchLevel() != AtStream::cLatchNone) return stream;
  } else {
    char c = 0;
    if (!stream.readChar(c)) return stream;
    if (c != '"') {
      stream.unreadChar();
      return stream;
    }
  }
  std::u16string text;
  char c = 0;
  while (stream.readChar(c) && c != '"') {
    if (c == '\r') {
      stream.unreadChar();
      break;
    }
    text += GsmAlphabet::toUnicode(static_cast<int8_t>(c));
  }
  target_.assign(text.c_str());
  return stream;
}
