// The handheld's date and time texts of the data-session records, in the
// user's default locale: short date, time without seconds, and a 24-hour
// time of day without marker.
//
// Seam: the platform has no locale date and time formats yet; these give the
// handheld's default locale (English, United States) until it has.
#pragma once

#include <string>

#include "win32/types.h"

namespace gprs {

// "12/14/2026"
std::u16string shortDate(const SYSTEMTIME& time);
// "9:05 PM"
std::u16string timeWithoutSeconds(const SYSTEMTIME& time);
// "01:02:03"
std::u16string time24(const SYSTEMTIME& time);

// Copies `text` into `target` (capacity characters with the zero), cut to fit.
void copyText(WCHAR* target, size_t capacity, const std::u16string& text);

}  // namespace gprs
