/*
 * Checks the reading, writing and merging of range lists. Lists are compared in order, so the
 * cases also fix where a merged range ends up: in the place of the first range it joined.
 */
#include "RangeList.h"

#include <gtest/gtest.h>

namespace {

using Utilities::Range;
using Ranges = std::vector<Range>;

// In "5,1,9,2-8" the last element joins 5, then reaches 1 and 9 on either side, leaving 1-9 as one
// range. A malformed element discards the whole list, including values already read.
TEST(RangeList, ParsesTextsIntoMergedRanges) {
  struct Case {
    const char* text;
    Ranges expected;
  } cases[] = {
      {"0-999", {Range(0, 1000)}},
      {"5", {Range(5, 6)}},
      {"1-3,2-8,20", {Range(1, 9), Range(20, 21)}},
      {" 0 ,\t1, 5,320-478,922", {Range(0, 2), Range(5, 6), Range(320, 479), Range(922, 923)}},
      {"\"7\"", {Range(7, 8)}},  // stray characters are skipped
      // A range that bridges two far apart in the list takes in both.
      {"3,9,1,2", {Range(1, 4), Range(9, 10)}},
      {"78,922,8,9-222", {Range(8, 223), Range(922, 923)}},
      {"5,1,9,2-8", {Range(1, 10)}},
      {"", {}},
      // Malformed: a range running backwards, an empty element, a dangling dash.
      {"3-1", {}},
      {",5", {}},
      {"5,,6", {}},
      {"5-", {}},
      {"-5", {}},
  };
  for (const auto& c : cases) {
    Ranges parsed = RangeList::parse(c.text);
    EXPECT_EQ(parsed, c.expected) << c.text;
    EXPECT_EQ(RangeList::totalSize(parsed), RangeList::totalSize(c.expected)) << c.text;
  }
}

TEST(RangeList, WritesFirstAndLastValues) {
  EXPECT_EQ(RangeList::write({Range(0, 1000)}), "0-999");
  EXPECT_EQ(RangeList::write({Range(5, 6)}), "5");
  EXPECT_EQ(RangeList::write({Range(50, 51), Range(100, 103)}), "50,100-102");
  // The second dash separates and the third is the sign of -1. The reader refuses a leading dash,
  // so negative values can be written but not read back.
  EXPECT_EQ(RangeList::write({Range(-3, 0)}), "-3--1");
  EXPECT_EQ(RangeList::write({}), "");
}

TEST(RangeList, MergeJoinsOverlappingAndTouchingRangesWithoutSorting) {
  Ranges list{Range(0, 10), Range(20, 30)};
  RangeList::merge(list, Range(5, 8));
  EXPECT_EQ(list, (Ranges{Range(0, 10), Range(20, 30)}));

  RangeList::merge(list, Range(10, 20));  // touches both: one range remains
  EXPECT_EQ(list, (Ranges{Range(0, 30)}));

  Ranges unsorted{Range(50, 60), Range(0, 5)};
  // 30 touches neither range and goes to the end, not between them by value.
  RangeList::merge(unsorted, Range(30, 31));
  EXPECT_EQ(unsorted, (Ranges{Range(50, 60), Range(0, 5), Range(30, 31)}));
}

}  // namespace
