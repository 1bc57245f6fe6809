// A message's date text ("2026-12-14, 23:05") as seconds of local time, for
// comparing ages.
#pragma once

#include "win32/types.h"

namespace MessageDate {

// Reads year, month, day, hour and minute as "%d-%d-%d,%d:%d" (blanks before
// a number allowed); false when the text does not give all five.
bool parseSeconds(const WCHAR* date, long long& seconds);
// The current local time in the same count.
long long nowSeconds();

}  // namespace MessageDate
