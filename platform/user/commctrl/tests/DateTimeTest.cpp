// The date-time picker's format pictures, calendar steps and notifications.
#include "../DateTimeFormat.h"
#include "CommonControlFixture.h"

namespace hdk::testing {
namespace {

using hdk::user::commctrl::DateField;
using hdk::user::commctrl::formatDateTime;
using hdk::user::commctrl::stepField;

// Fills a SYSTEMTIME with its weekday worked out from the date. The format and step tests hand
// such values straight to the formatting functions. The picker tests send them to a real control
// with DTM_SETSYSTEMTIME, work it with taps and keys, read the value back with DTM_GETSYSTEMTIME
// and count the DTN_DATETIMECHANGE records, so the stored value and what the parent heard are
// checked apart. The date is not checked here, which lets a test build 30 February.
SYSTEMTIME at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  t.wDayOfWeek = static_cast<WORD>(hdk::user::commctrl::dayOfWeek(year, month, day));
  return t;
}

// The cases cover the 12-hour clock, where hour 0 is written as 12 AM and hour 13 as 01 with P,
// and quoted text, where letters between single quotes are copied as they are and a doubled quote
// inside them gives one quote.
TEST(DateTimeFormatTest, PicturesWriteTheFields) {
  struct Case {
    const char16_t* picture;
    SYSTEMTIME time;
    const char16_t* expected;
  } cases[] = {
      {u"yyyy-MM-dd", at(2004, 3, 7), u"2004-03-07"},
      {u"d/M/yy", at(2004, 3, 7), u"7/3/04"},
      {u"dddd, MMMM dd, yyyy", at(2004, 2, 29), u"Sunday, February 29, 2004"},
      {u"ddd d MMM", at(2026, 12, 14), u"Mon 14 Dec"},
      {u"h:mm tt", at(2004, 1, 1, 0, 5), u"12:05 AM"},
      {u"hh:mm:ss t", at(2004, 1, 1, 13, 5, 9), u"01:05:09 P"},
      {u"HH'h'mm", at(2004, 1, 1, 7, 30), u"07h30"},
      {u"'It''s' H", at(2004, 1, 1, 23), u"It's 23"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDateTime(c.picture, c.time), c.expected) << std::string(c.picture, c.picture + 0);
  }
}

// A step past the end of a range comes round to its other end: December goes to month 1, hour 23
// to 0, and minute 0 stepped down to 59.
TEST(DateTimeFormatTest, FieldsStepWithinTheirRanges) {
  // Day wraps within its month; a month step pulls a too-large day back.
  EXPECT_EQ(stepField(at(2004, 2, 29), DateField::Day, 1).wDay, 1);
  SYSTEMTIME march31 = stepField(at(2003, 1, 31), DateField::Month, 1);
  EXPECT_EQ(march31.wMonth, 2);
  EXPECT_EQ(march31.wDay, 28);
  // Weekdays count from Sunday as 0. The pulled-back date lies exactly 28 days after 31 January,
  // so the weekday is the same as at the start.
  EXPECT_EQ(march31.wDayOfWeek, 5);  // 28 February 2003 was a Friday
  EXPECT_EQ(stepField(at(2004, 12, 1), DateField::Month, 1).wMonth, 1);
  EXPECT_EQ(stepField(at(2004, 1, 1, 23), DateField::Hour24, 1).wHour, 0);
  EXPECT_EQ(stepField(at(2004, 1, 1, 0, 0), DateField::Minute, -1).wMinute, 59);
  // The half-day field moves the hour by 12, so 9 becomes 21.
  EXPECT_EQ(stepField(at(2004, 1, 1, 9), DateField::AmPm, 1).wHour, 21);
}

using DateTimePickerTest = CommonControlFixture;

TEST_F(DateTimePickerTest, KeysChangeTheChosenFieldAndTellTheParent) {
  HWND picker = make(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, 10, 10, 150, 20, 12045);
  // A fixed picture makes the field order known, year then month then day, so the arrow keys below
  // land on the same fields whatever the locale's short date is.
  SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"yyyy-MM-dd"));
  SYSTEMTIME value = at(2004, 1, 31, 10, 15);
  ASSERT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)));
  EXPECT_TRUE(notificationsWith(DTN_DATETIMECHANGE).empty());  // setting is no change by the user
  SetFocus(picker);
  HandheldDriver::key(VK_RIGHT);  // from the year to the month
  HandheldDriver::key(VK_UP);
  auto changes = notificationsWith(DTN_DATETIMECHANGE);
  // Right moved between fields and left no record; the single one comes from Up.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].item, GDT_VALID);
  // The record packs the date as year * 10000 + month * 100 + day: 2004, 2 and 29 give 20040229.
  EXPECT_EQ(changes[0].data, 20040229);  // February has no 31st in 2004
  // The time is packed as hour * 100 + minute, so 10:15 reads 1015.
  EXPECT_EQ(changes[0].width, 1015);     // the time of day is kept

  // Digits typed into the day.
  HandheldDriver::key(VK_RIGHT);
  // The two digits must join into 15; a field that started afresh at each key would end at 5. Just
  // the last record is compared below, so the number of notifications sent while typing is left
  // open.
  HandheldDriver::type(u"15");
  SYSTEMTIME read{};
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), GDT_VALID);
  EXPECT_EQ(read.wDay, 15);
  EXPECT_EQ(read.wMonth, 2);
  EXPECT_EQ(notificationsWith(DTN_DATETIMECHANGE).back().data, 20040215);

  // A year typed in full.
  HandheldDriver::key(VK_LEFT);
  // The second step to the left: the first went from the day to the month, this one reaches the
  // year.
  HandheldDriver::key(VK_LEFT);
  HandheldDriver::type(u"2011");
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.wYear, 2011);

  // An impossible date is refused.
  SYSTEMTIME bad = at(2004, 2, 30);
  bad.wDay = 30;
  // 2004 is a leap year, so February ends at 29. A date from the program is turned down whole, not
  // pulled back as a month step would do.
  EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  // No value without the show-none style.
  EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
}

// No key chooses a field first, so the arrows act on the hour, the field that is chosen at the
// start.
TEST_F(DateTimePickerTest, SpinArrowsStepTheChosenField) {
  HWND picker = make(DATETIMEPICK_CLASSW, DTS_TIMEFORMAT | DTS_UPDOWN, 10, 10, 150, 20);
  SYSTEMTIME value = at(2004, 1, 1, 23, 59);
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  RECT r;
  GetWindowRect(picker, &r);
  // Taps take screen coordinates, hence the window rectangle. Three pixels from the top is the
  // upper arrow, three from the bottom the lower one.
  HandheldDriver::tap(r.right - 5, r.top + 3);  // up: the hour wraps to midnight
  SYSTEMTIME read{};
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.wHour, 0);
  EXPECT_EQ(read.wMinute, 59);
  ASSERT_EQ(notificationsWith(DTN_DATETIMECHANGE).size(), 1u);
  // The clock is not advanced between the two taps, and the second must still count as a step of
  // its own.
  HandheldDriver::tap(r.right - 5, r.bottom - 3);  // down, straight after: back to 23
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.wHour, 23);
}

TEST_F(DateTimePickerTest, TheDroppedMonthCalendarPicksADay) {
  HWND picker = make(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN, 10, 10, 150, 20);
  SYSTEMTIME value = at(2004, 2, 10, 8, 30);  // 1 February 2004 was a Sunday
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  RECT r;
  GetWindowRect(picker, &r);
  HandheldDriver::tap(r.right - 5, r.top + 10);
  EXPECT_EQ(notificationsWith(DTN_DROPDOWN).size(), 1u);
  // The calendar is a top-level window and not a child of the picker, so it is looked up by its
  // class name.
  HWND calendar = FindWindowW(u"hdkMonthDropDown", nullptr);
  ASSERT_NE(calendar, nullptr);
  RECT c;
  GetWindowRect(calendar, &c);
  EXPECT_EQ(c.right, r.right);  // right-aligned under the picker
  EXPECT_EQ(c.top, r.bottom);
  // Cells are 22 pixels wide and 16 high under an 18-pixel title and the
  // row of weekday letters; the 20th is a Friday in the third week.
  auto cell = [&c](int column, int week) {
    // Aims at the middle of a cell, past a one-pixel edge. Column 5 of week 2 gives x = 1 + 110 +
    // 11 = 122 and y = 1 + 18 + 48 + 8 = 75 from the calendar's corner.
    return POINT{c.left + 1 + column * 22 + 11, c.top + 1 + 18 + 16 * (1 + week) + 8};
  };
  // The month starts in column 0 of week 0, and the 20th is 19 days later: 19 = 2 * 7 + 5, so week
  // 2, column 5.
  POINT friday20 = cell(5, 2);
  HandheldDriver::tap(friday20.x, friday20.y);
  EXPECT_FALSE(IsWindow(calendar));
  SYSTEMTIME read{};
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.wDay, 20);
  EXPECT_EQ(read.wMonth, 2);
  EXPECT_EQ(read.wHour, 8);  // the time of day stays
  ASSERT_EQ(notificationsWith(DTN_DATETIMECHANGE).size(), 1u);
  EXPECT_EQ(notificationsWith(DTN_DATETIMECHANGE)[0].data, 20040220);
  EXPECT_EQ(notificationsWith(DTN_CLOSEUP).size(), 1u);

  // The next month, then a tap outside: closed without a change.
  HandheldDriver::advance(1000);
  HandheldDriver::tap(r.right - 5, r.top + 10);
  calendar = FindWindowW(u"hdkMonthDropDown", nullptr);
  ASSERT_NE(calendar, nullptr);
  GetWindowRect(calendar, &c);
  // The right end of the title turns the page to March. That changes what is shown but not the
  // picker's value, which is why the month still reads 2 after the close.
  HandheldDriver::tap(c.right - 5, c.top + 5);
  HandheldDriver::advance(1000);
  HandheldDriver::tap(5, 300);
  EXPECT_FALSE(IsWindow(calendar));
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.wMonth, 2);
  EXPECT_EQ(notificationsWith(DTN_CLOSEUP).size(), 2u);
  EXPECT_EQ(notificationsWith(DTN_DATETIMECHANGE).size(), 1u);
}

TEST_F(DateTimePickerTest, ShowNoneCheckBoxTakesTheValueAway) {
  HWND picker = make(DATETIMEPICK_CLASSW, DTS_TIMEFORMAT | DTS_SHOWNONE, 10, 10, 150, 20);
  SYSTEMTIME value = at(2004, 1, 1, 14, 30);
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  RECT r;
  GetWindowRect(picker, &r);
  // The check box sits at the left end of the picker. Clearing it counts as a change by the user,
  // so the parent gets one record, with GDT_NONE in place of GDT_VALID.
  HandheldDriver::tap(r.left + 8, r.top + 10);
  SYSTEMTIME read{};
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), GDT_NONE);
  ASSERT_EQ(notificationsWith(DTN_DATETIMECHANGE).size(), 1u);
  EXPECT_EQ(notificationsWith(DTN_DATETIMECHANGE)[0].item, GDT_NONE);
}

}  // namespace
}  // namespace hdk::testing
