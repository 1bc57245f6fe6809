// A typed number as the modem dials it: at most 20 characters; digits and
// '#' kept, a '+' only in front, letters turned into their keypad digit,
// everything else dropped. The destination holds kDialStringSize characters
// with the terminating zero.
#pragma once

#include "win32/types.h"

constexpr int kDialStringSize = 21;

void normalizeDialString(WCHAR* destination, const WCHAR* source);
