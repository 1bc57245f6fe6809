#include <gtest/gtest.h>

#include "StatisticsText.h"

namespace linkpanel {
namespace {

TEST(StatisticsText, FiguresAreGroupedAndUnitsAdded) {
  EXPECT_EQ(bytesText(1234567, u",", u"bytes"), u"1,234,567 bytes");
  EXPECT_EQ(bytesText(0, u",", u"bytes"), u"0 bytes");
  EXPECT_EQ(groupedNumber(999, u"."), u"999");
  EXPECT_EQ(groupedNumber(1000, u"."), u"1.000");
  EXPECT_EQ(groupedNumber(-12345, u","), u"-12,345");
  EXPECT_EQ(clockText(3725), u"01:02:05");
  EXPECT_EQ(clockText(0), u"00:00:00");
  EXPECT_EQ(clockText(100 * 3600), u"100:00:00");
  EXPECT_EQ(secondsText(3725, u",", u"seconds"), u"(3,725 seconds)");
  EXPECT_EQ(throughputText(45, 67, u",", u"byte/s"), u"45/67 byte/s");
}

TEST(StatisticsText, TheNewestLogRecordIsTheFirstRow) {
  EXPECT_EQ(logRow(3, 2), 0);
  EXPECT_EQ(logRow(3, 0), 2);
}

}  // namespace
}  // namespace linkpanel
