// The local time as a 64-bit file time (100 ns units since 1601) and its
// texts. Texts of the LPCWSTR functions are in buffers of their own, valid
// until the next call of the same function; a time the calendar cannot hold
// gives empty texts.
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

uint64_t GetFileTimeNow();
void GetLocalFileTime(FILETIME& out);

// "mm:ss" of a number of seconds ("%02d:%02d").
LPCWSTR FormatMinutesSeconds(int seconds);
// date "%d-%02d-%02d" (year, month, day) and time "%02d:%02d" (hour, minute).
void FormatDateTimeParts(uint64_t fileTime, LPCWSTR& date, LPCWSTR& time);
// "%d-%02d-%02d, %02d:%02d".
std::u16string FormatDateTime(uint64_t fileTime);
// "hh:mm" for a time of today; otherwise "yyyy-mm-dd" with `longForm`, "mm-dd" without.
LPCWSTR FormatLocalDateTime(uint64_t fileTime, bool longForm);
