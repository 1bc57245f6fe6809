// The date-time picker's pictures are the locale's (hdk/DatePicture.h); this
// adds how its fields step under the arrows and the spin buttons.
#pragma once

#include "hdk/DatePicture.h"

namespace hdk::user::commctrl {

using hdk::datetime::DateField;
using hdk::datetime::dayOfWeek;
using hdk::datetime::daysInMonth;
using hdk::datetime::formatDateTime;
using hdk::datetime::formatPiece;
using hdk::datetime::FormatPiece;
using hdk::datetime::parseDatePicture;
using hdk::datetime::validDateTime;

// One field moved by `delta`, wrapping within its range (a day within its
// month); the day of the week follows, a day past a shorter month's end is
// pulled back to it.
SYSTEMTIME stepField(SYSTEMTIME time, DateField field, int delta);

}  // namespace hdk::user::commctrl
