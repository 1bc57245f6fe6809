#include "StringBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

std::u16string text(const StringBuffer& buffer) { return buffer.isEmpty() ? u"<null>" : buffer.getText(); }

TEST(StringBuffer, EmptyTextsAreHeldAsNull) {
  StringBuffer buffer(u"abc");
  buffer.assign(u"");
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_EQ(buffer.getText(), nullptr);
  EXPECT_EQ(buffer.getLength(), 0);
  buffer.append(u"");
  EXPECT_EQ(buffer.getText(), nullptr);
  buffer.assign(static_cast<const WCHAR*>(nullptr));
  EXPECT_EQ(buffer.getText(), nullptr);
  StringBuffer fromNull(nullptr);
  EXPECT_TRUE(fromNull.isEmpty());
}

TEST(StringBuffer, CopiesAreDeep) {
  StringBuffer original(u"Anderson");
  StringBuffer copy(original);
  StringBuffer assigned;
  assigned = original;
  original.appendChar(u'!');
  EXPECT_EQ(text(copy), u"Anderson");
  EXPECT_EQ(text(assigned), u"Anderson");
  EXPECT_NE(copy.getText(), original.getText());
  assigned = assigned;
  EXPECT_EQ(text(assigned), u"Anderson");
  assigned.assign(assigned.getText());
  EXPECT_EQ(text(assigned), u"Anderson");
}

TEST(StringBuffer, AppendsTextsCharactersAndNumbers) {
  StringBuffer buffer;
  buffer.append(u"Part ");
  buffer.appendInt(3);
  buffer.appendChar(u'/');
  buffer.appendInt(-45);
  buffer.appendChar(u' ');
  buffer.appendInt(INT_MIN);
  buffer.appendChar(u' ');
  buffer.appendInt(0);
  EXPECT_EQ(text(buffer), u"Part 3/-45 -2147483648 0");
  EXPECT_EQ(buffer.getLength(), 24);
}

TEST(StringBuffer, ComparesWithNullEmptyAndCountedTexts) {
  StringBuffer empty;
  StringBuffer brown(u"Brown");
  EXPECT_EQ(empty.compare(nullptr), 0);
  EXPECT_EQ(brown.compare(nullptr), 1);
  EXPECT_EQ(empty.compare(u"a"), -1);
  EXPECT_EQ(empty.compare(u""), -1);
  EXPECT_EQ(brown.compare(u"Brown"), 0);
  EXPECT_LT(brown.compare(u"Browne"), 0);
  EXPECT_GT(brown.compare(u"Bro"), 0);
  EXPECT_EQ(brown.compare(u"Bro", 3), 0);
  EXPECT_NE(brown.compare(u"BROWN"), 0);
  EXPECT_EQ(brown.compareNoCase(u"BROWN"), 0);
  EXPECT_EQ(brown.compareNoCase(u"brx", 2), 0);
  EXPECT_LT(brown.compareNoCase(u"brx", 3), 0);
  StringBuffer umlaut(u"Müller");
  EXPECT_EQ(umlaut.compareNoCase(u"MÜLLER"), 0);
}

TEST(StringBuffer, TruncateAndReserve) {
  StringBuffer buffer(u"0171234");
  buffer.truncate(4);
  EXPECT_EQ(text(buffer), u"0171");
  buffer.truncate(10);
  EXPECT_EQ(text(buffer), u"0171");
  buffer.truncate(0);
  EXPECT_FALSE(buffer.isEmpty());  // an empty text that is not null
  EXPECT_EQ(buffer.getLength(), 0);

  buffer.reserve(3);
  ASSERT_FALSE(buffer.isEmpty());
  buffer.getText()[0] = u'a';
  buffer.getText()[1] = u'b';
  buffer.getText()[2] = u'c';
  EXPECT_EQ(text(buffer), u"abc");
  buffer.reserve(0);
  EXPECT_TRUE(buffer.isEmpty());
}

}  // namespace
