#include "PackedNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PackCase {
  const char16_t* dialText;
  bool international;
  int count;
  std::vector<uint8_t> bytes;  // the digit bytes, low nibble first, as 23.040 semi-octets
  const char* text;
};

TEST(PackedNumber, PacksDialTextsIntoNibbles) {
  const PackCase cases[] = {
      {u"+49 (171) 123-4567", true, 12, {0x94, 0x71, 0x11, 0x32, 0x54, 0x76}, "+491711234567"},
      {u"0800-FLOWERS", false, 11, {0x80, 0x00, 0x53, 0x96, 0x73, 0xF7}, "08003569377"},
      {u"12,34", false, 2, {0x21}, "12"},
      {u"*100#", false, 0, {}, ""},
      {u"100#", false, 4, {0x01, 0xB0}, "100#"},
      {u"123", false, 3, {0x21, 0xF3}, "123"},
      {u"12*3", false, 2, {0x21}, "12"},
      {u"1*", false, 1, {0xF1}, "1"},
      {u"1234567890123456789012345", false, 20,
       {0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43, 0x65, 0x87, 0x09}, "12345678901234567890"},
      {u"+", true, 0, {}, "+"},
      {u"", false, 0, {}, ""},
      {nullptr, false, 0, {}, ""},
  };
  for (const auto& c : cases) {
    PackedNumber number;
    number.parse(c.dialText);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(number.isInternational(), c.international);
    EXPECT_EQ(number.getDigitCount(), c.count);
    EXPECT_EQ(std::vector<uint8_t>(number.getDigits(), number.getDigits() + c.bytes.size()), c.bytes);
    EXPECT_STREQ(number.toText().get(), c.text);
  }
}

TEST(PackedNumber, NumbersThatDifferOnlyInSeparatorsAreEqual) {
  auto packed = [](const char16_t* text) {
    PackedNumber number;
    number.parse(text);
    return number;
  };
  EXPECT_TRUE(packed(u"0171 234").equals(packed(u"0171-234")));
  EXPECT_FALSE(packed(u"+49171").equals(packed(u"0049171")));
  EXPECT_FALSE(packed(u"0171234").equals(packed(u"017123")));
  EXPECT_TRUE(packed(u"").equals(packed(u"*31#")));
  // A number re-parsed over an earlier, longer one compares equal to a fresh one.
  PackedNumber reused = packed(u"0123456789");
  reused.parse(u"01");
  EXPECT_TRUE(reused.equals(packed(u"01")));
}

}  // namespace
