#include "RawText.h"

#include <string>

#include "AtStream.h"
#include "GsmAlphabet.h"

WCHAR RawText::convert(char byte) const {
  const auto value = static_cast<unsigned char>(byte);
  if (fromGsm_) return GsmAlphabet::toUnicode(static_cast<int8_t>(value & 0x7F));
  // Bytes from 128 up are taken as Latin-1; no caller reads such bytes raw.
  return static_cast<WCHAR>(value);
}

AtStream& RawText::read(AtStream& stream) const {
  std::u16string text;
  char c = 0;
  if (terminator_ == nullptr || *terminator_ == 0) {
    for (int i = 0; i < count_ && stream.readChar(c); ++i) text += convert(c);
  } else {
    int matched = 0;
    while (stream.readChar(c)) {
      if (c == terminator_[matched]) {
        if (terminator_[++matched] == 0) break;
        continue;
      }
      // The characters that looked like the terminator's beginning are text
      // after all; the differing one may begin the terminator afresh.
      for (int i = 0; i < matched; ++i) text += convert(terminator_[i]);
      if (c == terminator_[0]) {
        matched = 1;
        if (terminator_[1] == 0) break;
      } else {
        matched = 0;
        text += convert(c);
      }
    }
  }
  target_.append(text.c_str());
  return stream;
}
