// The month calendar a date-time picker drops down: a month's days in a
// grid, arrows to the months before and after; a tapped day is the picker's
// new date, and the calendar closes on a tap outside it or Escape.
#pragma once

#include "win32/commctrl.h"

namespace hdk::user::commctrl {

// Opens the calendar under the picker, showing `date`'s month.
HWND openMonthDropDown(HWND picker, const SYSTEMTIME& date, bool rightAligned);
// Told by the calendar: the day chosen, or none when it closed without one.
void monthDropDownClosed(HWND picker, const SYSTEMTIME* chosen);

}  // namespace hdk::user::commctrl
