#include <gtest/gtest.h>

#include "hdk/TextFold.h"
#include "hdk/Utf.h"

TEST(TextFold, FoldsAsciiAndLatin1LettersOnly) {
  struct Case {
    std::u16string a, b;
    bool equal;
  };
  const Case cases[] = {
      {u"Drivers\\Active", u"DRIVERS\\active", true},
      {u"Velmor DISK", u"velmor disk", true},
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", true},   // é/É
      {u"\u00f7", u"\u00d7", false},                // division sign is not a letter
      {u"\u00ff", u"\u0178", false},                // ÿ stays outside Latin-1 folding
      {u"GSM/GPRS", u"gsm/gprs", true},
      {u"abc", u"abd", false},
      {u"ab", u"abc", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hdk::equalsFolded(c.a, c.b), c.equal);
  }
}

TEST(Utf, RoundTripsAndRejectsMalformedText) {
  const std::u16string text = u"Gr\u00fc\u00dfe \u20ac \U0001F4F1";
  auto utf8 = hdk::toUtf8(text);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(*utf8, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x93\xb1");
  EXPECT_EQ(hdk::toUtf16(*utf8), text);

  EXPECT_FALSE(hdk::toUtf8(std::u16string(1, char16_t(0xD800))));
  EXPECT_FALSE(hdk::toUtf16("\xc3"));         // truncated sequence
  EXPECT_FALSE(hdk::toUtf16("\xc0\xaf"));     // over-long form
  EXPECT_FALSE(hdk::toUtf16("\xed\xa0\x80"));  // encoded surrogate
}
