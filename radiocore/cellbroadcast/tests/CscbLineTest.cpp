/*
 * Checks the "+CSCB" command text built from ranges and the reading of the modem's answer back
 * into ranges. Ranges exclude their end, while the text names the last value, so `Range(100, 103)`
 * stands for "100-102".
 */
#include "CscbLine.h"

#include <gtest/gtest.h>

namespace {

using Utilities::Range;
using Ranges = std::vector<Range>;

// Language 15 is put ahead of the requested languages, and stands alone when there are none.
// `Range(0, 30)` holds exactly 30 channels, the largest number accepted.
TEST(CscbLine, SetCommandRejectsEverythingThenAcceptsTheLists) {
  struct Case {
    Ranges channels;
    Ranges languages;
    const char* expected;
  } cases[] = {
      {{Range(50, 51), Range(100, 103)}, {}, "+CSCB=1,\"0-999\",\"0-15\";+CSCB=0,\"50,100-102\",\"15\""},
      {{Range(4370, 4371)}, {Range(0, 2), Range(5, 6)}, "+CSCB=1,\"0-999\",\"0-15\";+CSCB=0,\"4370\",\"15,0-1,5\""},
      {{}, {Range(1, 2)}, "+CSCB=1,\"0-999\",\"0-15\""},  // no channels: nothing accepted
      {{Range(0, 30)}, {}, "+CSCB=1,\"0-999\",\"0-15\";+CSCB=0,\"0-29\",\"15\""},
  };
  for (const auto& c : cases) {
    auto line = CscbLine::setCommand(c.channels, c.languages);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, c.expected);
  }
}

// The limit applies to channels, not ranges: 20 and 11 make 31, one too many, though there are
// just two ranges.
TEST(CscbLine, MoreThanThirtyChannelsSendNothing) {
  EXPECT_FALSE(CscbLine::setCommand({Range(0, 1000)}, {}).has_value());
  EXPECT_FALSE(CscbLine::setCommand({Range(0, 20), Range(100, 111)}, {}).has_value());
}

TEST(CscbLine, QueryAnswerListsAreReadForModeZeroOnly) {
  auto answer = *CscbLine::parseAnswer(" 0,\"50,100-102\",\"15,1\"");
  EXPECT_EQ(answer.mode, 0);
  EXPECT_EQ(answer.channels, (Ranges{Range(50, 51), Range(100, 103)}));
  EXPECT_EQ(answer.languages, (Ranges{Range(15, 16), Range(1, 2)}));

  auto unquoted = *CscbLine::parseAnswer("0,7,1");
  EXPECT_EQ(unquoted.channels, (Ranges{Range(7, 8)}));
  EXPECT_EQ(unquoted.languages, (Ranges{Range(1, 2)}));

  auto rejecting = *CscbLine::parseAnswer("1,\"0-999\",\"0-15\"");
  EXPECT_EQ(rejecting.mode, 1);
  EXPECT_TRUE(rejecting.channels.empty());

  // A range running backwards empties its own list; the languages beside it are still read.
  auto malformed = *CscbLine::parseAnswer("0,\"9-3\",\"1\"");
  EXPECT_TRUE(malformed.channels.empty());
  EXPECT_EQ(malformed.languages, (Ranges{Range(1, 2)}));
}

// Every line here has an odd number of quotes, so its last list may have lost values, as "5" could
// be the start of "50".
TEST(CscbLine, AnAnswerWithAQuoteLeftOpenIsRefused) {
  for (const char* line : {"0,\"5", "0,\"5\",\"", "0,\"", "0,\"1-3\",\"15,"}) {
    EXPECT_FALSE(CscbLine::parseAnswer(line).has_value()) << line;
  }
  EXPECT_TRUE(CscbLine::parseAnswer("0,\"5\"").has_value()) << "a missing language list is no open quote";
}

}  // namespace
