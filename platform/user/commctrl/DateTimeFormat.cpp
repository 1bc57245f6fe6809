/*
 * Moves one field of a date or time by a signed amount and returns a corrected copy. The field is
 * changed first, then the day is fitted to the month, then the weekday is derived from the result,
 * so each step relies on the one before.
 */
#include "DateTimeFormat.h"

#include <algorithm>

namespace hdk::user::commctrl {
namespace {

// The second modulo handles negative remainders: for 0 in 1..31, -1 % 31 is -1, plus 31 gives 30,
// so the result is 31.
int wrap(int value, int low, int high) {
  int span = high - low + 1;
  return low + ((value - low) % span + span) % span;
}

}  // namespace

SYSTEMTIME stepField(SYSTEMTIME t, DateField field, int delta) {
  switch (field) {
    case DateField::Day:
    case DateField::Weekday:
      t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, daysInMonth(t.wYear, t.wMonth)));
      break;
    case DateField::Month:
      t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
      break;
    case DateField::Year:
      t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999));
      break;
    case DateField::Hour12:
    case DateField::Hour24:
      t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23));
      break;
    case DateField::Minute:
      t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59));
      break;
    case DateField::Second:
      t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59));
      break;
    case DateField::AmPm:
      // Two half-day steps cancel out, so an even delta changes nothing.
      if (delta % 2 != 0) t.wHour = static_cast<WORD>((t.wHour + 12) % 24);
      break;
    case DateField::Literal:
      break;
  }
  t.wDay = static_cast<WORD>(std::min<int>(t.wDay, daysInMonth(t.wYear, t.wMonth)));
  t.wDayOfWeek = static_cast<WORD>(dayOfWeek(t.wYear, t.wMonth, t.wDay));
  return t;
}

}  // namespace hdk::user::commctrl
