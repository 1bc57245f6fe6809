#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "StringBuffer.h"

namespace {

TEST(LibraryStrings, TheLibraryCarriesItsTextsAsWritten) {
  StringBuffer text;
  ASSERT_TRUE(text.loadString(0));
  EXPECT_EQ(std::u16string(text.getText()), u"Halcyon Deck\nfor\nGSM/GPRS Networks");
  ASSERT_TRUE(text.loadString(4517));
  EXPECT_EQ(std::u16string(text.getText()), u"SM Deleted by SC Administration\n");
  ASSERT_TRUE(text.loadString(4407));
  EXPECT_EQ(std::u16string(text.getText()), u"Status Report\rRecipient: ^0\rResult: ^2 (^1)");
  ASSERT_TRUE(text.loadString(4405));
  EXPECT_EQ(std::u16string(text.getText()), u"\\Program Files\\Velmor\\Phone\\Inbox");
  EXPECT_FALSE(text.loadString(4133));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_TRUE(text.loadStringFrom(u"radiocore.dll", 4413));
  EXPECT_EQ(std::u16string(text.getText()), u"[Part %d of %d]");
  EXPECT_FALSE(text.loadStringFrom(u"Voice.hdm", 4413));
}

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
