// Hexadecimal text to bytes.
#pragma once

#include <cstddef>

#include "win32/types.h"

// '0'..'9', 'A'..'F' and 'a'..'f' give their values; any other character
// gives (character - '0' - 7) & 15, as the conversion has always done.
int HexDigitValue(WCHAR c);
// Reads exactly `length` characters and writes (length + 1) / 2 bytes, the
// first digit of each pair the high half; an odd last digit gives a byte
// whose low half is 0.
void HexToBytes(BYTE* destination, const WCHAR* text, size_t length);
// A new buffer of (length + length % 2) bytes with the converted text, for the
// caller to free with delete[]; null when memory is short.
BYTE* HexTextToBuffer(const WCHAR* text);
