// Writes a text in the GSM alphabet, for a quoted field or a message body.
// It never lets the text end its quotes, its line or a message entry: a
// quote, a carriage return, a line feed, and the codes of Ctrl-Z and ESC
// (Ctrl-Z is also the code of the capital Xi) are left out, as every character
// without a GSM code is.
#pragma once

#include "win32/types.h"

class AtStream;

class GsmText {
 public:
  explicit GsmText(const WCHAR* source) : source_(source) {}
  AtStream& write(AtStream& stream) const;

  // Whether a character is written at all.
  static bool isWritable(WCHAR character);

 private:
  const WCHAR* source_;
};
