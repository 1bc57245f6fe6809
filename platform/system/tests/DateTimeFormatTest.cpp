#include <gtest/gtest.h>

#include <string>

#include "TempDevice.h"
#include "hdk/HandheldSettings.h"
#include "win32/errors.h"
#include "win32/locale.h"
#include "win32/registry.h"

namespace {

SYSTEMTIME at(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME t = {};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

// The text, or "<error N>" with the last error.
std::u16string date(LCID locale, DWORD flags, const SYSTEMTIME& t, const WCHAR* format = nullptr) {
  WCHAR text[100] = {};
  if (GetDateFormatW(locale, flags, &t, format, text, 100) > 0) return text;
  std::string error = "<error " + std::to_string(GetLastError()) + ">";
  return std::u16string(error.begin(), error.end());
}

std::u16string time(LCID locale, DWORD flags, const SYSTEMTIME& t, const WCHAR* format = nullptr) {
  WCHAR text[100] = {};
  if (GetTimeFormatW(locale, flags, &t, format, text, 100) > 0) return text;
  std::string error = "<error " + std::to_string(GetLastError()) + ">";
  return std::u16string(error.begin(), error.end());
}

void setUserPicture(const WCHAR* name, const std::u16string& value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// One formatting: locale, flags, the date or time, the picture (null for the
// locale's), and the text or "<error N>".
struct Case {
  LCID locale;
  DWORD flags;
  SYSTEMTIME when;
  const WCHAR* format;
  std::u16string expected;
};

class DateTimeFormat : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device;
};

TEST_F(DateTimeFormat, DatesByTheLocalesShortPictureAndByGivenPictures) {
  const Case cases[] = {
      {0x0409, DATE_SHORTDATE, at(2026, 12, 14), nullptr, u"12/14/2026"},
      {0x0409, 0, at(2001, 3, 5), nullptr, u"3/5/2001"},
      {0x0407, DATE_SHORTDATE, at(2001, 3, 5), nullptr, u"05.03.2001"},
      {0x040E, DATE_SHORTDATE, at(2001, 3, 5), nullptr, u"2001. 03. 05."},
      {0x0411, DATE_SHORTDATE, at(2001, 3, 5), nullptr, u"2001/03/05"},
      {0x0809, DATE_SHORTDATE, at(2024, 2, 29), nullptr, u"29/02/2024"},
      {0x0409, 0, at(2026, 12, 14), u"dddd, MMMM d, yyyy", u"Monday, December 14, 2026"},
      {0x0409, 0, at(2026, 12, 14), u"ddd dd MMM yy", u"Mon 14 Dec 26"},
      {0x0409, 0, at(2005, 1, 9), u"y/M/d", u"5/1/9"},
      {0x0409, 0, at(2026, 12, 14), u"'day' d 'of' M, ''yy''", u"day 14 of 12, '26'"},
      // A date the calendar does not hold, flags that do not go together, an
      // unknown locale.
      {0x0409, 0, at(2023, 2, 29), nullptr, u"<error 87>"},
      {0x0409, 0, at(2026, 13, 1), nullptr, u"<error 87>"},
      {0x0409, 0, at(1600, 12, 31), nullptr, u"<error 87>"},
      {0x0409, DATE_SHORTDATE, at(2026, 12, 14), u"d", u"<error 1004>"},
      {0x0409, 0x4, at(2026, 12, 14), nullptr, u"<error 1004>"},
      {0x0999, 0, at(2026, 12, 14), nullptr, u"<error 87>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(date(c.locale, c.flags, c.when, c.format), c.expected) << std::hex << c.locale << " " << c.flags;
  }
}

TEST_F(DateTimeFormat, TimesWithTheFlagsLeavingOutFieldsAndTheirSeparators) {
  const Case cases[] = {
      {0x0409, 0, at(2026, 1, 1, 9, 5, 7), nullptr, u"9:05:07 AM"},
      {0x0409, TIME_NOSECONDS, at(2026, 1, 1, 21, 5, 7), nullptr, u"9:05 PM"},
      {0x0409, TIME_NOSECONDS, at(2026, 1, 1, 0, 30, 0), nullptr, u"12:30 AM"},
      {0x0409, TIME_NOMINUTESORSECONDS, at(2026, 1, 1, 12, 0, 0), nullptr, u"12 PM"},
      {0x0409, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, at(2026, 1, 1, 21, 5, 7), nullptr, u"21:05:07"},
      {0x0409, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, at(2026, 1, 1, 1, 2, 3), nullptr, u"1:02:03"},
      {0x0407, TIME_NOSECONDS, at(2026, 1, 1, 21, 5, 7), nullptr, u"21:05"},
      {0x0407, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, at(2026, 1, 1, 1, 2, 3), nullptr, u"01:02:03"},
      {0x0410, TIME_NOSECONDS, at(2026, 1, 1, 21, 5, 7), nullptr, u"21.05"},
      // The marker before the time goes with the separator after it.
      {0x0412, 0, at(2026, 1, 1, 9, 5, 7), nullptr, u"오전 9:05:07"},
      {0x0412, TIME_NOTIMEMARKER, at(2026, 1, 1, 9, 5, 7), nullptr, u"9:05:07"},
      {0x0409, 0, at(2026, 1, 1, 21, 5, 7), u"hh'h'mm t", u"09h05 P"},
      {0x0409, TIME_NOSECONDS, at(2026, 1, 1, 21, 5, 7), u"HH:mm:ss", u"21:05"},
      {0x0409, 0, at(2026, 1, 1, 24, 0, 0), nullptr, u"<error 87>"},
      {0x0409, 0, at(2026, 1, 1, 9, 60, 0), nullptr, u"<error 87>"},
      {0x0409, LOCALE_NOUSEROVERRIDE, at(2026, 1, 1, 9, 5, 7), u"h", u"<error 1004>"},
      {0x0409, 0x10, at(2026, 1, 1, 9, 5, 7), nullptr, u"<error 1004>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(time(c.locale, c.flags, c.when, c.format), c.expected) << std::hex << c.locale << " " << c.flags;
  }
}

TEST_F(DateTimeFormat, TheUsersPicturesHoldForTheDefaultLocaleUnlessRefused) {
  ASSERT_TRUE(hdk::settings::setLocale(0x0407));
  setUserPicture(u"sShortDate", u"yyyy-MM-dd");
  setUserPicture(u"sTimeFormat", u"h:mm tt");
  setUserPicture(u"s2359", u"nachm.");
  SYSTEMTIME t = at(2026, 12, 14, 21, 5, 7);
  EXPECT_EQ(date(LOCALE_USER_DEFAULT, DATE_SHORTDATE, t), u"2026-12-14");
  EXPECT_EQ(date(LOCALE_USER_DEFAULT, DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE, t), u"14.12.2026");
  EXPECT_EQ(date(0x0409, DATE_SHORTDATE, t), u"12/14/2026") << "another locale keeps its own";
  EXPECT_EQ(time(LOCALE_USER_DEFAULT, 0, t), u"9:05 nachm.");
  EXPECT_EQ(time(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, t), u"21:05:07");
  WCHAR picture[40] = {};
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, picture, 40), 0);
  EXPECT_EQ(std::u16string(picture), u"yyyy-MM-dd");
}

TEST_F(DateTimeFormat, BufferSizesAsTheOtherLocaleCalls) {
  SYSTEMTIME t = at(2026, 12, 14);
  EXPECT_EQ(GetDateFormatW(0x0409, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 11);
  WCHAR small[10] = {};
  EXPECT_EQ(GetDateFormatW(0x0409, DATE_SHORTDATE, &t, nullptr, small, 10), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  WCHAR exact[11] = {};
  EXPECT_EQ(GetTimeFormatW(0x0409, TIME_NOSECONDS, &t, nullptr, exact, 11), 9);
  EXPECT_EQ(std::u16string(exact), u"12:00 AM");
}

}  // namespace

TEST_F(DateTimeFormat, LongDatesAndDigitGroupsFollowTheLocale) {
  SYSTEMTIME t = at(2026, 12, 14);
  EXPECT_EQ(date(0x0409, DATE_LONGDATE, t), u"Monday, December 14, 2026");
  EXPECT_EQ(date(0x0407, DATE_LONGDATE, t), u"14 December 2026");
  EXPECT_EQ(date(0x0409, DATE_LONGDATE | DATE_SHORTDATE, t), u"<error 1004>");
  WCHAR separator[4] = {};
  ASSERT_EQ(GetLocaleInfoW(0x0409, LOCALE_STHOUSAND, separator, 4), 2);
  EXPECT_EQ(std::u16string(separator), u",");
  ASSERT_EQ(GetLocaleInfoW(0x0407, LOCALE_STHOUSAND, separator, 4), 2);
  EXPECT_EQ(std::u16string(separator), u".");
}
