// Bytes as pairs of hexadecimal digits (high nibble first) on the modem line.
#pragma once

#include "win32/types.h"

class AtStream;

class HexBytesField {
 public:
  HexBytesField(BYTE* buffer, int capacity, int* count) : buffer_(buffer), capacity_(capacity), count_(count) {}
  // Reads pairs until a character that is not a hexadecimal digit (left
  // unread) or until the buffer is full; a lone last digit counts as a byte.
  AtStream& read(AtStream& stream) const;
  // Each byte as two uppercase digits.
  AtStream& write(AtStream& stream, int count) const;

 private:
  BYTE* buffer_;
  int capacity_;
  int* count_;
};
