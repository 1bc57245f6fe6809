#include "StringTableScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "StringBuffer.h"

namespace {

TEST(StringTableScript, ReadsEntriesWithTheirEscapes) {
  StringTableScript table;
  ASSERT_TRUE(table.parse(R"(// texts
#pragma code_page(65001)
1 ICON "x.ico"
STRINGTABLE
BEGIN
    0, "Halcyon Deck\nfor"
    4407 "Status\rRecipient: ^0"
    4405, "\\Program Files\\Inbox"
    12, "Say ""hello"" to Ä and Ω"   /* a comment */
END
)"));
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(*table.find(0), u"Halcyon Deck\nfor");
  EXPECT_EQ(*table.find(4407), u"Status\rRecipient: ^0");
  EXPECT_EQ(*table.find(4405), u"\\Program Files\\Inbox");
  EXPECT_EQ(*table.find(12), u"Say \"hello\" to Ä and Ω");
  EXPECT_EQ(table.find(13), nullptr);
}

TEST(StringTableScript, RefusesMalformedEntries) {
  const char* bad[] = {
      "STRINGTABLE\nBEGIN\n 5, \"unterminated\nEND\n",
      "STRINGTABLE\nBEGIN\n five, \"x\"\nEND\n",
      "STRINGTABLE\nBEGIN\n 70000, \"id too large\"\nEND\n",
      "STRINGTABLE\nBEGIN\n 5, \"bad \\q escape\"\nEND\n",
      "STRINGTABLE\nBEGIN\n 5, \"\xC3(\"\nEND\n",
  };
  for (const char* script : bad) {
    StringTableScript table;
    EXPECT_FALSE(table.parse(script)) << script;
  }
}

TEST(LibraryStrings, TheLibraryCarriesItsTexts) {
  StringBuffer text;
  ASSERT_TRUE(text.loadString(0));
  EXPECT_EQ(std::u16string(text.getText()), u"Halcyon Deck\nfor\nGSM/GPRS Networks");
  ASSERT_TRUE(text.loadString(4517));
  EXPECT_EQ(std::u16string(text.getText()), u"SM Deleted by SC Administration\n");
  ASSERT_TRUE(text.loadString(4405));
  EXPECT_EQ(std::u16string(text.getText()), u"\\Program Files\\Velmor\\Phone\\Inbox");
  EXPECT_FALSE(text.loadString(4133));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_TRUE(text.loadStringFrom(u"radiocore.dll", 4413));
  EXPECT_EQ(std::u16string(text.getText()), u"[Part %d of %d]");
  EXPECT_FALSE(text.loadStringFrom(u"Voice.hdm", 4413));
}

}  // namespace

namespace {

TEST(LibraryStrings, EveryOperationAndCauseIdHasItsText) {
  const UINT missing[] = {4133, 4209, 4222, 4240, 4241, 4267};
  StringBuffer text;
  for (UINT id = 4100; id <= 4281; ++id) {
    if (id > 4170 && id < 4200) continue;
    const bool expected = std::find(std::begin(missing), std::end(missing), id) == std::end(missing);
    EXPECT_EQ(text.loadString(id), expected) << id;
  }
  for (UINT id = 4400; id <= 4413; ++id) EXPECT_TRUE(text.loadString(id)) << id;
  for (UINT id = 4500; id <= 4558; ++id) EXPECT_TRUE(text.loadString(id)) << id;
}

}  // namespace
