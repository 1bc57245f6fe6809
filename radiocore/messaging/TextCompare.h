// Ordering of UTF-16 texts that may be missing, as the record database sorts
// its text values.
#pragma once

#include "win32/types.h"

// Negative, 0 or positive. Two missing texts are equal; a missing text orders
// before any present one; present texts compare by UTF-16 code unit.
int compareTexts(const WCHAR* first, const WCHAR* second);

// The code units before the terminator; 0 for a missing text.
int textLength(const WCHAR* text);
