#include "DialDigits.h"

#include <gtest/gtest.h>

namespace {

TEST(DialDigits, ClassifiesKeypadLettersSeparatorsAndRejects) {
  const char16_t* keep = u"0123456789*#ABCDEFGHIJKLMNOPQRSTUVWXYZabcwxyz";
  const char16_t* digits = u"0123456789*#222333444555666777788899992229999";
  for (int i = 0; keep[i] != 0; ++i) {
    WCHAR digit = 0;
    EXPECT_EQ(classifyDialChar(keep[i], digit), DialCharClass::Keep) << char(keep[i]);
    EXPECT_EQ(digit, digits[i]) << char(keep[i]);
  }
  for (const char16_t* c = u"\t\n\r ()-./[]"; *c != 0; ++c) {
    WCHAR digit = 0;
    EXPECT_EQ(classifyDialChar(*c, digit), DialCharClass::Skip) << int(*c);
  }
  for (const char16_t* c = u"+,;ä!@_\x01"; *c != 0; ++c) {
    WCHAR digit = 0;
    EXPECT_EQ(classifyDialChar(*c, digit), DialCharClass::Reject) << int(*c);
  }
}

TEST(DialDigits, NextDigitWalksPastSeparatorsAndStopsOnARejectedCharacter) {
  const char16_t* text = u" (0)-1";
  WCHAR digit = 0;
  const WCHAR* position = nextDialDigit(text, digit);
  EXPECT_EQ(digit, u'0');
  EXPECT_EQ(position, text + 3);
  position = nextDialDigit(position, digit);
  EXPECT_EQ(digit, u'1');
  EXPECT_EQ(position, text + 6);
  position = nextDialDigit(position, digit);
  EXPECT_EQ(digit, 0);
  EXPECT_EQ(position, text + 6);

  EXPECT_EQ(nextDialDigit(u"- ,5", digit), nullptr);
}

TEST(DialDigits, DigitCodesAreTheNibblesOfAPackedNumber) {
  const char16_t* characters = u"0123456789+#AaBbCc*xD";
  const uint8_t codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 13, 14, 14, 15, 15, 15};
  for (int i = 0; characters[i] != 0; ++i) EXPECT_EQ(digitCode(characters[i]), codes[i]) << i;
}

}  // namespace
