// The one form numbers are compared in: digits only, letters as their keypad
// digits, an optional leading "+", and in the international form the country's
// prefix in front of a national number and its trunk prefix taken out.
#pragma once

#include "DialingPrefixes.h"
#include "StringBuffer.h"
#include "win32/types.h"

// Room for a comparison key: 100 characters and the zero.
constexpr int kNumberKeySize = 101;

// Writes at most outSize - 1 characters and a zero; nothing when `in` or
// `out` is null or outSize is below 1.
void normaliseNumber(WCHAR* out, const WCHAR* in, int outSize, bool international, const DialingPrefixes& prefixes);
// With the main preferences' prefixes.
void normaliseNumber(WCHAR* out, const WCHAR* in, int outSize, bool international);
// In place, cut at 100 characters.
void toDialable(StringBuffer& text, bool international);
