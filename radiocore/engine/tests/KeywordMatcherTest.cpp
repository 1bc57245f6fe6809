#include "KeywordMatcher.h"

#include <gtest/gtest.h>

#include <string>

#include "UnsolicitedKeywords.h"

namespace {

// Feeds the text until a keyword is complete or the matcher refuses; gives the
// matched index or -1.
int match(KeywordMatcher& matcher, const std::string& text) {
  matcher.reset();
  for (char c : text) {
    if (!matcher.feed(c)) return -1;
    if (matcher.isMatched()) return matcher.getIndex();
  }
  return -1;
}

TEST(KeywordMatcher, FindsAKeywordThatFollowsALongerOneWithTheSameBeginning) {
  const char* const table[] = {"+CMTI:", "+CMT:"};
  KeywordMatcher matcher(table, 2);
  EXPECT_EQ(match(matcher, "+CMT: \"+49\""), 1);
  EXPECT_EQ(match(matcher, "+CMTI: \"SM\",3"), 0);
  EXPECT_EQ(match(matcher, "+CMS ERROR"), -1);
}

TEST(KeywordMatcher, RecognisesEveryUnsolicitedKeywordAtItsIndex) {
  KeywordMatcher matcher(UnsolicitedKeywords::kTable, UnsolicitedKeywords::kCount);
  const struct {
    const char* line;
    int index;
  } cases[] = {
      {"RING", 0},       {"+CRING: VOICE", 1}, {"+CLIP: \"0171\",129", 2}, {"+COLP: \"0171\"", 3},
      {"BUSY", 4},       {"NO CARRIER", 5},    {"+CREG: 1", 6},            {"+CMTI: \"SM\",1", 7},
      {"+CSMINS: 1", 8}, {"_QPU", 9},          {"_QPD", 10},               {"+CGREG: 1", 11},
      {"_QBS: 1,80", 12}, {"_QSIGQ: 3,1", 13}, {"+CCWA: \"0171\"", 14},    {"+CDS: 6,1", 15},
      {"+CMT: \"+49\"", 16}, {"+CUSD: 0", 17}, {"+STC: 21", 18},           {"+STUD: 10", 19},
      {"+STTONE: 1", 20}, {"_QBBCC: 0", 21},   {"+CBM: 1,50,1,1,1", 22},   {"_QPON: 1", 23},
      {"NO DIALTONE", -1}, {"+CIEV: 1,2", -1}, {"+CR", -1},                {"ring", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(match(matcher, c.line), c.index) << c.line;
}

TEST(KeywordMatcher, RefusesOnceAsManyCharactersAsTheLongestKeywordWereFed) {
  const char* const table[] = {"OK", "ERROR"};
  KeywordMatcher matcher(table, 2);
  for (char c : std::string("ERROR")) EXPECT_TRUE(matcher.feed(c));
  EXPECT_TRUE(matcher.isMatched());
  EXPECT_FALSE(matcher.feed('S'));

  KeywordMatcher empty(nullptr, 0);
  EXPECT_FALSE(empty.feed('O'));
  EXPECT_FALSE(empty.isMatched());
}

}  // namespace
