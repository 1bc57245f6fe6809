#include <gtest/gtest.h>

#include <string>

#include "TempDevice.h"
#include "hdk/HandheldSettings.h"
#include "win32/locale.h"

namespace {

std::u16string info(LCID locale, LCTYPE type) {
  WCHAR text[80] = {};
  return GetLocaleInfoW(locale, type, text, 80) > 0 ? std::u16string(text) : u"<failed>";
}

TEST(LocaleInfo, CountryCodeAndAbbreviationPerLocale) {
  hdk::testing::TempDevice device;
  struct Case {
    LCID lcid;
    std::u16string code, abbreviation;
  } cases[] = {
      {0x0409, u"1", u"USA"},   {0x0407, u"49", u"DEU"},  {0x0C07, u"43", u"AUT"}, {0x0419, u"7", u"RUS"},
      {0x080A, u"52", u"MEX"},  {0x0404, u"886", u"TWN"}, {0x0804, u"86", u"CHN"}, {0x0C0A, u"34", u"ESP"},
      {0x0418, u"40", u"ROM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(info(c.lcid, LOCALE_ICOUNTRY), c.code) << std::hex << c.lcid;
    EXPECT_EQ(info(c.lcid, LOCALE_SABBREVCTRYNAME), c.abbreviation) << std::hex << c.lcid;
  }
}

TEST(LocaleInfo, DefaultLocaleIsTheRegistrysLcid) {
  hdk::testing::TempDevice device;
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SABBREVCTRYNAME), u"USA");
  ASSERT_TRUE(hdk::settings::setLocale(0x0410));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0410u);
  EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"39");
}

TEST(LocaleInfo, SizesAndRefusals) {
  hdk::testing::TempDevice device;
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SABBREVCTRYNAME, nullptr, 0), 4);
  WCHAR text[4];
  EXPECT_EQ(GetLocaleInfoW(0x0404, LOCALE_ICOUNTRY, text, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfoW(0x0404, LOCALE_ICOUNTRY, text, 4), 4);
  EXPECT_EQ(GetLocaleInfoW(0x7777, LOCALE_ICOUNTRY, text, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetLocaleInfoW(0x0409, 0x9999, text, 4), 0);
}

}  // namespace
