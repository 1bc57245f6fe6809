// The option rules without a window: channel ranges of a subscription, the
// channel numbers and centre texts a person may enter, and the lines the
// lists show.
#include <gtest/gtest.h>

#include <vector>

#include "OptionRules.h"
#include "win32/kernel.h"

namespace {

TEST(OptionRules, ValuesMergeIntoSortedRanges) {
  struct Case {
    std::vector<int> values;
    std::vector<ValueRange> ranges;
  };
  const Case cases[] = {
      {{10, 11, 5}, {{5, 6}, {10, 12}}},        // the channel list's text order
      {{}, {}},                                  // nothing selected: no range
      {{-1, -1, -1}, {}},                        // unselected languages
      {{3, -1, 1, 2, -1, 7}, {{1, 4}, {7, 8}}},
      {{0, 999}, {{0, 1}, {999, 1000}}},
      {{4, 4, 5}, {{4, 6}}},                     // a repeat adds nothing
  };
  for (const Case& c : cases) {
    const auto ranges = BuildRanges(static_cast<int>(c.values.size()), [&](int i) { return c.values[static_cast<size_t>(i)]; });
    EXPECT_EQ(ranges, c.ranges) << c.values.size();
  }
}

TEST(OptionRules, OnlyChannelsZeroTo999AreTaken) {
  EXPECT_EQ(ParseChannel(u"0"), 0);
  EXPECT_EQ(ParseChannel(u"050"), 50);
  EXPECT_EQ(ParseChannel(u"999"), 999);
  // Twelve digits would overflow an int and name another channel.
  for (const WCHAR* text : {u"", u"1000", u"123456789012", u"-1", u"1a", u" 5"}) {
    EXPECT_FALSE(ParseChannel(text).has_value()) << CString(text).GetLength();
  }
}

TEST(OptionRules, CentreTextsThatWouldBreakTheCommandAreRefused) {
  EXPECT_TRUE(IsValidCentreName(u"AT max.mobil."));
  EXPECT_TRUE(IsValidCentreName(CString(u'x', kMaxCentreName)));
  EXPECT_FALSE(IsValidCentreName(CString(u'x', kMaxCentreName + 1)));
  EXPECT_FALSE(IsValidCentreName(u""));
  EXPECT_FALSE(IsValidCentreName(u"My \"centre\""));
  EXPECT_FALSE(IsValidCentreName(u"two\rlines"));

  for (const WCHAR* number : {u"+43-6640501", u"+263 91010030", u"+49/171/0760000", u"01710760000"}) {
    EXPECT_TRUE(IsValidCentreNumber(number)) << CString(number).GetLength();
  }
  for (const WCHAR* number : {u"", u"+", u"+4917\"", u"4+917", u"+49;+CMGD=1", u"+12345678901234567890"}) {
    EXPECT_FALSE(IsValidCentreNumber(number)) << CString(number).GetLength();
  }
}

TEST(OptionRules, ListLinesAndTexts) {
  EXPECT_EQ(CentreLine(0, u"SIM", u"+15550199"), CString(u"SIM"));
  EXPECT_EQ(CentreLine(3, u"AT A1", u"+43-6640501"), CString(u"AT A1 (+43-6640501)"));
  // Two lines joined by CR LF: two blanks where the break was.
  EXPECT_EQ(CbOneLine(u"  Storm warning\r\nStay inside \n"), CString(u"Storm warning  Stay inside"));
  // 2026-03-04 05:06 as a file time (100 ns since 1601).
  SYSTEMTIME fields{2026, 3, 0, 4, 5, 6, 7, 0};
  FILETIME time{};
  ASSERT_TRUE(SystemTimeToFileTime(&fields, &time));
  EXPECT_EQ(CbDateText(static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime)),
            CString(u"2026-03-04, 05:06"));
}

TEST(OptionRules, TheFactoryTableIsOrderedAndEndsWithANullName) {
  int rows = 0;
  for (const FactoryCentre* row = kFactoryCentres; row->name; ++row, ++rows) {
    EXPECT_TRUE(IsValidCentreName(row->name)) << rows;
    EXPECT_TRUE(IsValidCentreNumber(row->number)) << rows;
    if (rows > 0) {
      EXPECT_LE(CString(row[-1].name).Left(2).Compare(CString(row->name).Left(2)), 0) << rows;
    }
  }
  EXPECT_EQ(CString(kFactoryCentres[0].name), CString(u"AD Andorra"));
  EXPECT_EQ(CString(kFactoryCentres[rows - 1].name), CString(u"ZW Econet Wireless"));
}

}  // namespace
