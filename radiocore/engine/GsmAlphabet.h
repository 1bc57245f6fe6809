// The GSM 03.38 (23.038) default alphabet, both ways, one character at a time.
// Text mode on the modem line carries these 7-bit codes; the library keeps UTF-16.
#pragma once

#include <cstdint>

#include "win32/types.h"

namespace GsmAlphabet {

// What toUnicode gives for a byte that is not a 7-bit code.
constexpr WCHAR kNoCharacter = 0xFFFF;
// What fromUnicode gives for a character that has no code.
constexpr int kNoCode = -1;
// The code of the escape to the extension table; never produced by fromUnicode.
constexpr uint8_t kEscape = 0x1B;

// Codes 0 to 127 give their character; any other value (a received byte of
// 0x80 or above, seen as a negative signed byte) gives kNoCharacter.
WCHAR toUnicode(int8_t code);

// The code of a character, with accented Latin letters that have no code of
// their own folded to their base letter; kNoCode when there is none.
int fromUnicode(WCHAR character);

bool isRepresentable(WCHAR character);

// What the character becomes after a trip through the modem: toUnicode of its
// code, or kNoCharacter when it has no code.
WCHAR roundTrip(WCHAR character);

}  // namespace GsmAlphabet
