// The input rules of the SIM toolkit dialog: refused characters taken out
// with the caret kept after the same characters, and line breaks flattened.
#include <gtest/gtest.h>

#include "ToolkitInput.h"

namespace {

bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

struct FilterCase {
  const char* what;
  std::u16string typed;
  size_t selectionEnd;
  std::u16string kept;
  size_t caret;
};

TEST(ToolkitInput, RefusedCharactersGoAndTheCaretStaysAfterTheSameCharacters) {
  const FilterCase cases[] = {
      {"a letter typed at the end", u"12a", 3, u"12", 2},
      {"a letter typed between digits", u"1a2", 2, u"12", 1},
      {"a paste with letters before the caret", u"a1b234", 4, u"1234", 2},
      {"a paste at the start of the text", u"x-9123", 3, u"9123", 1},
      {"letters after the caret only", u"12ab3", 2, u"123", 2},
      {"nothing refused", u"1234", 2, u"1234", 2},
  };
  for (const FilterCase& c : cases) {
    const FilteredInput result = FilterToolkitInput(c.typed, c.selectionEnd, Digit);
    EXPECT_EQ(result.text, c.kept) << c.what;
    EXPECT_EQ(result.caret, c.caret) << c.what;
    EXPECT_EQ(result.removed, c.kept != c.typed) << c.what;
  }
}

TEST(ToolkitInput, LineBreaksBecomeOneSpaceEach) {
  EXPECT_EQ(FlattenToolkitInput(u"12\r\n34"), u"12 34");
  EXPECT_EQ(FlattenToolkitInput(u"a\rb\nc\r\n\r\n"), u"a b c  ");
  EXPECT_EQ(FlattenToolkitInput(u"\n\r"), u"  ");
}

}  // namespace
