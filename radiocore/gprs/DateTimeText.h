// The handheld's date and time texts of the data-session records, in the
// user's default locale: short date, time without seconds, and a time of day
// counted to 24 hours without marker. Each is formatted into at most 50
// characters; a text that does not fit comes back empty.
#pragma once

#include <string>

#include "win32/types.h"

namespace gprs {

// "12/14/2026" in English (United States)
std::u16string shortDate(const SYSTEMTIME& time);
// "9:05 PM" in English (United States)
std::u16string timeWithoutSeconds(const SYSTEMTIME& time);
// "1:02:03" in English (United States), "01:02:03" in German (Germany)
std::u16string time24(const SYSTEMTIME& time);

// Copies `text` into `target` (capacity characters with the zero), cut to fit.
void copyText(WCHAR* target, size_t capacity, const std::u16string& text);

}  // namespace gprs
