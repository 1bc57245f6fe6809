// Dial strings as the dial commands write them: at most 20 keypad characters.
#pragma once

#include "win32/types.h"

class AtStream;

constexpr int kMaxDialString = 20;

// Copies the source into `destination` (room for kMaxDialString + 1): digits
// and '#' stay, a '+' only at the start, letters become their keypad digit;
// every other character is left out and does not count.
void normalizeDialString(WCHAR* destination, const WCHAR* source);
// Writes a normalised dial string to the stream in the OEM code page; at most
// 23 characters are taken.
void writeAnsiText(const WCHAR* text, AtStream& stream);
// Sees each normalised dial string before it is dialled; does nothing.
void dialStringHook(const WCHAR* text);
