// Date and time pictures ("yyyy-MM-dd", "h:mm tt", 'quoted text'): a picture
// is cut into fields and literal pieces, and a time is written through it.
// The locale's formatting calls and the date-time picker share it, so both
// read a picture the same way. Also the calendar arithmetic they need.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace hdk::datetime {

enum class DateField { Literal, Day, Weekday, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

struct FormatPiece {
  DateField field = DateField::Literal;
  int width = 0;          // letters in the picture ("MMM": 3)
  std::u16string text;    // the literal's text
};

inline constexpr std::u16string_view kAllFieldLetters = u"dMyhHmst";
inline constexpr std::u16string_view kDateFieldLetters = u"dMy";
inline constexpr std::u16string_view kTimeFieldLetters = u"hHmst";

// Only runs of `letters` are fields; every other character is literal.
std::vector<FormatPiece> parseDatePicture(std::u16string_view picture,
                                          std::u16string_view letters = kAllFieldLetters);
// The weekday is taken from the record's wDayOfWeek.
std::u16string formatPiece(const FormatPiece& piece, const SYSTEMTIME& time, std::u16string_view am = u"AM",
                           std::u16string_view pm = u"PM");
std::u16string formatDateTime(std::u16string_view picture, const SYSTEMTIME& time);

// Removes every piece of `field` with the separator before it (after it when
// the field comes first), as a format without that field is written.
void leaveOut(std::vector<FormatPiece>& pieces, DateField field);

int daysInMonth(int year, int month);
// 0 Sunday to 6 Saturday.
int dayOfWeek(int year, int month, int day);
bool validDate(const SYSTEMTIME& time);
bool validTime(const SYSTEMTIME& time);
inline bool validDateTime(const SYSTEMTIME& time) { return validDate(time) && validTime(time); }

}  // namespace hdk::datetime
