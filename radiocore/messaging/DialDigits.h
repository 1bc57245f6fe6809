// The characters of a dial text as a keypad sees them: digits kept, letters
// turned into their ITU-T E.161 keypad digit, separators skipped.
#pragma once

#include <cstdint>

#include "win32/types.h"

enum class DialCharClass { Keep, Skip, Reject };

// Keep gives the digit character in `digit` ("0" to "9", "*", "#").
DialCharClass classifyDialChar(WCHAR character, WCHAR& digit);

// Walks from `position` past skipped characters. A kept character gives its
// digit and the position after it; the end of the text gives digit 0 and the
// end position; a rejected character gives nullptr.
const WCHAR* nextDialDigit(const WCHAR* position, WCHAR& digit);

// The nibble of a packed number: "0"-"9" 0-9, "+" 10, "#" 11, "A"-"C" (either
// case) 12-14, anything else 15, the filler that ends the number.
uint8_t digitCode(WCHAR character);

// The nibble that ends a packed number.
constexpr uint8_t kFillerNibble = 15;
