#include "Hex.h"

#include <new>
#include <string_view>

int HexDigitValue(WCHAR c) {
  int value = static_cast<int>(c) - '0';
  return value < 10 ? value & 0xF : (value - 7) & 0xF;
}

void HexToBytes(BYTE* destination, const WCHAR* text, size_t length) {
  for (size_t i = 0; i < length; i += 2) {
    int high = HexDigitValue(text[i]);
    int low = i + 1 < length ? HexDigitValue(text[i + 1]) : 0;
    destination[i / 2] = static_cast<BYTE>((high << 4) | low);
  }
}

BYTE* HexTextToBuffer(const WCHAR* text) {
  if (!text) return nullptr;
  size_t length = std::u16string_view(text).size();
  auto* buffer = new (std::nothrow) BYTE[length + length % 2];
  if (buffer) HexToBytes(buffer, text, length);
  return buffer;
}
