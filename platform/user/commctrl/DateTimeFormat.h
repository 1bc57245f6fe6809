// The format pictures of the date-time picker ("yyyy-MM-dd", "h:mm tt",
// 'quoted text'): a picture is cut into fields and literal pieces, and a time
// is written through it. Also the calendar arithmetic its fields step by.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace hdk::user::commctrl {

enum class DateField { Literal, Day, Weekday, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

struct FormatPiece {
  DateField field = DateField::Literal;
  int width = 0;          // letters in the picture ("MMM": 3)
  std::u16string text;    // the literal's text
};

std::vector<FormatPiece> parseDatePicture(std::u16string_view picture);
std::u16string formatPiece(const FormatPiece& piece, const SYSTEMTIME& time);
std::u16string formatDateTime(std::u16string_view picture, const SYSTEMTIME& time);

int daysInMonth(int year, int month);
// 0 Sunday to 6 Saturday.
int dayOfWeek(int year, int month, int day);
bool validDateTime(const SYSTEMTIME& time);
// One field moved by `delta`, wrapping within its range (a day within its
// month); the day of the week follows, a day past a shorter month's end is
// pulled back to it.
SYSTEMTIME stepField(SYSTEMTIME time, DateField field, int delta);

}  // namespace hdk::user::commctrl
