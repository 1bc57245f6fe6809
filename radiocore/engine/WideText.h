// Small operations on zero-terminated UTF-16 texts that the engine needs before
// the platform's string functions exist.
#pragma once

#include "win32/types.h"

namespace WideText {

// 0 for a null text.
int length(const WCHAR* text);

// Over `count` characters when count is 1 or more, else whole texts; -1, 0 or 1.
int compare(const WCHAR* first, const WCHAR* second, int count);
// The same, ignoring the case of Latin letters (ASCII and Latin-1).
int compareNoCase(const WCHAR* first, const WCHAR* second, int count);

WCHAR toLower(WCHAR character);

}  // namespace WideText
