#include <gtest/gtest.h>

#include "EntryName.h"

using hdk::ras::validEntryName;

TEST(EntryNameTest, NamesThatStayInsideTheirOwnKey) {
  struct Case {
    std::u16string name;
    bool valid;
  } cases[] = {
      {u"My GPRS Connection", true},
      {u"My GPRS Connectio 10", true},   // 20 characters
      {u"My GPRS Connection 10", false},  // 21
      {u"", false},
      {u".hidden", false},
      {u"a.b", true},
      {u"Work\\Other", false},
      {u"..\\..\\Software", false},
      {u"a/b", false},
      {u"a:b", false},
      {u"a*b", false},
      {u"a?b", false},
      {u"a\"b", false},
      {u"a<b", false},
      {u"a>b", false},
      {u"a|b", false},
      {u"tab\there", false},
      {u"Fran\u00E7ais", true},
  };
  for (const auto& c : cases) EXPECT_EQ(validEntryName(c.name), c.valid) << std::string(c.name.begin(), c.name.end());
}
