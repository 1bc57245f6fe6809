// Cursors over the byte forms kept in the library's files: little-endian,
// unaligned, texts as UTF-16 units ending with a 16-bit zero. The reader never
// reads past the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "StringBuffer.h"
#include "win32/types.h"

class ByteFormWriter {
 public:
  explicit ByteFormWriter(unsigned char* buffer) : at_(buffer) {}
  void byte(unsigned value) { *at_++ = static_cast<unsigned char>(value); }
  void text(const WCHAR* text);
  unsigned char* position() const { return at_; }
  void skip(unsigned long bytes) { at_ += bytes; }

 private:
  unsigned char* at_;
};

class ByteFormReader {
 public:
  ByteFormReader(const unsigned char* buffer, unsigned long size) : begin_(buffer), size_(size) {}
  bool byte(unsigned& value);
  bool peek(unsigned& value) const;
  // False for a text whose zero is missing within the bytes.
  bool text(StringBuffer& text);
  unsigned long used() const { return at_; }
  unsigned long left() const { return size_ - at_; }
  const unsigned char* position() const { return begin_ + at_; }
  void skip(unsigned long bytes) { at_ += bytes; }

 private:
  const unsigned char* begin_;
  unsigned long size_;
  unsigned long at_ = 0;
};

// The bytes a text takes, its zero included.
inline unsigned long textBytes(const WCHAR* text) {
  unsigned long length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  return (length + 1) * 2;
}
