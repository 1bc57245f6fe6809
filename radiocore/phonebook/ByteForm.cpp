#include "ByteForm.h"

void ByteFormWriter::text(const WCHAR* text) {
  for (const WCHAR* c = text; c != nullptr && *c != 0; ++c) {
    byte(*c & 0xFFu);
    byte(*c >> 8);
  }
  byte(0);
  byte(0);
}

bool ByteFormReader::byte(unsigned& value) {
  if (!peek(value)) return false;
  ++at_;
  return true;
}

bool ByteFormReader::peek(unsigned& value) const {
  if (at_ >= size_) return false;
  value = begin_[at_];
  return true;
}

bool ByteFormReader::text(StringBuffer& text) {
  unsigned long length = 0;
  for (;; ++length) {
    if (size_ - at_ < (length + 1) * 2) return false;
    const unsigned char* unit = begin_ + at_ + length * 2;
    if (unit[0] == 0 && unit[1] == 0) break;
  }
  text.reserve(static_cast<int>(length));
  WCHAR* characters = text.getText();
  if (length > 0 && characters == nullptr) return false;
  for (unsigned long i = 0; i < length; ++i) {
    const unsigned char* unit = begin_ + at_ + i * 2;
    characters[i] = static_cast<WCHAR>(unit[0] | (unit[1] << 8));
  }
  if (length == 0) text.clear();
  at_ += (length + 1) * 2;
  return true;
}
