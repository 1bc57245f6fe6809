#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClockWatch.h"
#include "CountryCodes.h"
#include "DeviceModel.h"
#include "Hex.h"
#include "Range.h"
#include "TempDevice.h"
#include "TimeFormat.h"
#include "hdk/Clock.h"
#include "hdk/HandheldSettings.h"
#include "hdk/Text.h"
#include "win32/kernel.h"

namespace {

TEST(DeviceModel, ModelOfEachOemText) {
  struct Case {
    const char16_t* oem;
    int model;
  } cases[] = {
      {u"Velmor eDRO H101", 0},
      {u"Velmor eDRO H102", 1},
      {u"VELMOR EDRO H201 rev B", 2},
      {u"Ostrel eDRO h202", 3},
      {u"ostrel edro H301", 4},
      {u"Velmor eDRO H302", 5},
      {u"Velmor eDRO H303", MODEL_OTHER},  // a known maker, an unknown number
      {u"Velmor eDRO H", MODEL_OTHER},
      {u"Velmor eDRO Hx101", MODEL_OTHER},
      {u"Velmor eDRO H1010", MODEL_OTHER},
      {u"Velmor eDRO", MODEL_OTHER},
      {u"CEPC", MODEL_EMULATOR},
      {u"cepc", MODEL_EMULATOR},
      {u"CEPC 2", MODEL_OTHER},
      {u"", MODEL_OTHER},
      {nullptr, MODEL_OTHER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceModelOfOemText(c.oem), c.model) << (c.oem ? hdk::toUtf8(c.oem) : "null");
  }
}

TEST(DeviceModel, ReadOnceFromTheHandheldsOemText) {
  hdk::testing::TempDevice device;
  hdk::settings::setText(hdk::settings::kOemInfo, u"Ostrel eDRO h201");
  hdk::settings::setDword(hdk::settings::kOsBuild, 11170);
  EXPECT_EQ(GetDeviceModel(), 2);
  EXPECT_FALSE(IsRecentOsBuild());
  // Both are kept for the process's life.
  hdk::settings::setText(hdk::settings::kOemInfo, u"CEPC");
  hdk::settings::setDword(hdk::settings::kOsBuild, 11171);
  EXPECT_EQ(GetDeviceModel(), 2);
  EXPECT_FALSE(IsRecentOsBuild());
}

TEST(CountryCodes, CodeAndNationalPrefixPerLocale) {
  hdk::testing::TempDevice device;
  struct Case {
    LCID locale;
    std::u16string code, prefix;
  } cases[] = {
      {0x0419, u"7", u"8"},      // Russia
      {0x0409, u"1", u"1"},      // United States
      {0x080A, u"52", u"01"},    // Mexico
      {0x040E, u"36", u"06"},    // Hungary
      {0x0407, u"49", u"0"},     // Germany
      {0x0418, u"40", u"0"},     // Romania, abbreviated ROM
      {0x0C0A, u"34", u""},      // Spain is not in the table
      {0x0404, u"886", u""},     // nor is Taiwan
  };
  for (const auto& c : cases) {
    WCHAR code[6] = {u'?'}, prefix[4] = {u'?'};
    EXPECT_TRUE(GetCountryCode(c.locale, code, 6)) << std::hex << c.locale;
    EXPECT_EQ(std::u16string(code), c.code) << std::hex << c.locale;
    EXPECT_TRUE(GetCountryClass(c.locale, prefix, 4)) << std::hex << c.locale;
    EXPECT_EQ(std::u16string(prefix), c.prefix) << std::hex << c.locale;
  }
  EXPECT_EQ(std::u16string(NationalPrefixOf(u"COK")), u"00");
  EXPECT_EQ(std::u16string(NationalPrefixOf(u"LBR")), u"22");
  EXPECT_EQ(std::u16string(NationalPrefixOf(u"DZA")), u"7");
  EXPECT_EQ(NationalPrefixOf(u"usa"), nullptr);  // exact comparison

  WCHAR buffer[8] = {u'?', 0};
  EXPECT_FALSE(GetCountryCode(0x0409, buffer, 5));  // too small a buffer
  EXPECT_EQ(buffer[0], 0);
  buffer[0] = u'?';
  EXPECT_FALSE(GetCountryCode(0x7777, buffer, 8));  // a locale the handheld does not know
  EXPECT_EQ(buffer[0], 0);
  EXPECT_FALSE(GetCountryClass(0x0409, buffer, 3));
  buffer[0] = u'?';
  EXPECT_FALSE(GetCountryClass(0x7777, buffer, 8));
  EXPECT_EQ(buffer[0], 0);
}

uint64_t fileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  SYSTEMTIME at{year, month, 0, day, hour, minute, 30, 0};
  FILETIME time;
  EXPECT_TRUE(SystemTimeToFileTime(&at, &time));
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

TEST(TimeFormat, Texts) {
  hdk::testing::TempDevice device(hdk::testing::ClockMode::Manual);
  SYSTEMTIME now{2026, 3, 0, 14, 9, 5, 0, 0};
  ASSERT_TRUE(SetLocalTime(&now));

  struct Minutes {
    int seconds;
    std::u16string text;
  } minutes[] = {{0, u"00:00"}, {59, u"00:59"}, {61, u"01:01"}, {3599, u"59:59"}, {6000, u"100:00"}};
  for (const auto& c : minutes) EXPECT_EQ(std::u16string(FormatMinutesSeconds(c.seconds)), c.text);

  uint64_t earlier = fileTimeOf(2025, 12, 31, 23, 7);
  LPCWSTR date = nullptr, time = nullptr;
  FormatDateTimeParts(earlier, date, time);
  EXPECT_EQ(std::u16string(date), u"2025-12-31");
  EXPECT_EQ(std::u16string(time), u"23:07");
  EXPECT_EQ(FormatDateTime(earlier), u"2025-12-31, 23:07");

  EXPECT_EQ(std::u16string(FormatLocalDateTime(fileTimeOf(2026, 3, 14, 0, 1), false)), u"00:01");  // today
  EXPECT_EQ(std::u16string(FormatLocalDateTime(fileTimeOf(2026, 3, 13, 23, 59), false)), u"03-13");
  EXPECT_EQ(std::u16string(FormatLocalDateTime(fileTimeOf(2026, 3, 13, 23, 59), true)), u"2026-03-13");
  EXPECT_EQ(std::u16string(FormatLocalDateTime(fileTimeOf(2025, 3, 14, 9, 5), false)), u"03-14");  // a year ago

  // Now, to the minute, from the local clock.
  FormatDateTimeParts(GetFileTimeNow(), date, time);
  EXPECT_EQ(std::u16string(date), u"2026-03-14");
  EXPECT_EQ(std::u16string(time), u"09:05");

  // A time the calendar cannot hold gives empty texts.
  EXPECT_EQ(FormatDateTime(UINT64_MAX), u"");
  EXPECT_EQ(std::u16string(FormatLocalDateTime(UINT64_MAX, true)), u"");
}

TEST(ClockWatch, ReportsAForwardJumpOnce) {
  hdk::testing::TempDevice device(hdk::testing::ClockMode::Manual);
  ClockWatch watch;
  hdk::clock::advance(5000);  // time passing is no jump
  EXPECT_FALSE(watch.hasClockJumped());

  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME time;
  ASSERT_TRUE(SystemTimeToFileTime(&now, &time));
  uint64_t later = ((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) + 2000 * 10000ull;
  time = FILETIME{static_cast<DWORD>(later), static_cast<DWORD>(later >> 32)};
  ASSERT_TRUE(FileTimeToSystemTime(&time, &now));
  ASSERT_TRUE(SetLocalTime(&now));
  EXPECT_TRUE(watch.hasClockJumped());
  EXPECT_FALSE(watch.hasClockJumped());

  // A second forward is within the tolerance; setting the clock back is no jump.
  now.wSecond = static_cast<WORD>((now.wSecond + 1) % 60);
  if (now.wSecond != 0) {
    ASSERT_TRUE(SetLocalTime(&now));
    EXPECT_FALSE(watch.hasClockJumped());
  }
  now.wYear = static_cast<WORD>(now.wYear - 1);
  ASSERT_TRUE(SetLocalTime(&now));
  EXPECT_FALSE(watch.hasClockJumped());
}

std::vector<BYTE> hexToBytes(const std::u16string& text) {
  std::vector<BYTE> out((text.size() + 1) / 2, 0xEE);
  HexToBytes(out.data(), text.c_str(), text.size());
  return out;
}

TEST(Hex, DigitsPairsAndOddLengths) {
  struct Case {
    std::u16string text;
    std::vector<BYTE> bytes;
  } cases[] = {
      {u"", {}},
      {u"00FF", {0x00, 0xFF}},
      {u"0a1B", {0x0A, 0x1B}},
      {u"c3d4e5", {0xC3, 0xD4, 0xE5}},
      {u"0A1", {0x0A, 0x10}},
      {u"7", {0x70}},
      {u"9f", {0x9F}},
  };
  for (const auto& c : cases) EXPECT_EQ(hexToBytes(c.text), c.bytes) << hdk::toUtf8(c.text);

  // Characters that are no digits give what the arithmetic gives, never more than 4 bits.
  EXPECT_EQ(HexDigitValue(u'G'), 0);
  EXPECT_EQ(HexDigitValue(u'g'), 0);
  EXPECT_EQ(HexDigitValue(u' '), 0);
  EXPECT_EQ(HexDigitValue(u'-'), 13);
  EXPECT_EQ(hexToBytes(u"-Z"), (std::vector<BYTE>{0xD3}));

  // Exactly `length` characters are read.
  std::vector<BYTE> out(2, 0xEE);
  HexToBytes(out.data(), u"12345678", 3);
  EXPECT_EQ(out, (std::vector<BYTE>{0x12, 0x30}));

  std::unique_ptr<BYTE[]> buffer(HexTextToBuffer(u"0A1"));
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer[0], 0x0A);
  EXPECT_EQ(buffer[1], 0x10);
  EXPECT_EQ(HexTextToBuffer(nullptr), nullptr);
}

using Utilities::Range;

TEST(Range, ConstructionAddRemoveMerge) {
  EXPECT_TRUE(Range().isEmpty());
  EXPECT_TRUE(Range(5, 3).isEmpty());
  EXPECT_EQ(Range(5, 3), Range(9, 9));  // empty ranges are equal
  EXPECT_EQ(Range(4), Range(4, 5));
  EXPECT_FALSE(Range(4) == Range(4, 6));

  struct AddCase {
    Range range;
    int32_t value;
    Range result;
  } adds[] = {
      {Range(2, 5), 7, Range(2, 8)},
      {Range(2, 5), 5, Range(2, 6)},
      {Range(2, 5), 0, Range(0, 5)},
      {Range(2, 5), 3, Range(2, 5)},
      {Range(), -4, Range(-4, -3)},
      {Range(6, 1), 9, Range(9, 10)},
      {Range(0, 1), INT32_MIN, Range(INT32_MIN, 1)},
  };
  for (auto c : adds) {
    c.range.add(c.value);
    EXPECT_EQ(c.range, c.result) << c.value;
  }

  struct RemoveCase {
    Range range;
    int32_t value;
    bool removed;
    Range result;
  } removes[] = {
      {Range(2, 5), 2, true, Range(3, 5)},
      {Range(2, 5), 4, true, Range(2, 4)},
      // 3 cannot leave [2, 5) without splitting it: the range keeps it.
      {Range(2, 5), 3, false, Range(2, 5)},
      {Range(2, 5), 5, true, Range(2, 5)},
      {Range(2, 5), 1, true, Range(2, 5)},
      {Range(7), 7, true, Range()},
      {Range(), 0, true, Range()},
  };
  for (auto c : removes) {
    EXPECT_EQ(c.range.remove(c.value), c.removed) << c.value;
    EXPECT_EQ(c.range, c.result) << c.value;
    if (c.removed) {
      EXPECT_FALSE(c.range.contains(c.value)) << c.value;
    }
  }

  Range merged(2, 5);
  merged.merge(Range(8, 10));
  EXPECT_EQ(merged, Range(2, 10));
  merged.merge(Range(-1, 3));
  EXPECT_EQ(merged, Range(-1, 10));

  Range top(INT32_MAX);  // no end can follow the largest value
  EXPECT_TRUE(top.isEmpty());
}

}  // namespace
