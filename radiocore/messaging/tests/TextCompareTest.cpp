#include "TextCompare.h"

#include <gtest/gtest.h>

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

TEST(CompareTexts, MissingTextsOrderFirstAndPresentOnesByCodeUnit) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    int expected;
  } cases[] = {
      {nullptr, nullptr, 0}, {nullptr, u"", -1}, {u"", nullptr, 1}, {u"", u"", 0},
      {u"abc", u"abc", 0},   {u"ab", u"abc", -1}, {u"abc", u"ab", 1},
      {u"B", u"a", -1},      // code unit order, not alphabetical
      {u"\xFFFF", u"a", 1},  // no sign trouble with code units above 0x7FFF
  };
  for (const auto& c : cases) EXPECT_EQ(sign(compareTexts(c.first, c.second)), c.expected);
}

}  // namespace
