// The barring combos' statuses, the forwarding edits' texts and the numbers
// and passwords the network is sent.
#include <gtest/gtest.h>

#include "NetworkRules.h"

namespace {

using namespace carrierset;

TEST(Barring, ComboItemsMapToTheLibrarysStatusesBothWays) {
  struct Case {
    bool incoming;
    int item;
    GSM::CallBarring::Status status;
  };
  const Case cases[] = {
      {true, 0, GSM::CallBarring::cIncomingNone},         {true, 1, GSM::CallBarring::cIncomingAll},
      {true, 2, GSM::CallBarring::cIncomingWhenRoaming},  {false, 0, GSM::CallBarring::cOutgoingNone},
      {false, 1, GSM::CallBarring::cOutgoingAll},         {false, 2, GSM::CallBarring::cOutgoingInternational},
      {false, 3, GSM::CallBarring::cOutgoingInternationalExceptHome},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarringStatus(c.incoming, c.item), c.status);
    EXPECT_EQ(BarringItem(c.incoming, c.status), c.item);
  }
  // Not known yet, or an outgoing status asked of the incoming combo: no item.
  EXPECT_EQ(BarringItem(true, GSM::CallBarring::cQuerying), -1);
  EXPECT_EQ(BarringItem(true, GSM::CallBarring::cOutgoingAll), -1);
  EXPECT_EQ(BarringStatus(true, -1), GSM::CallBarring::cNotRead);
}

TEST(Barring, OnlyANonEmptyPasswordOfDigitsIsSent) {
  EXPECT_TRUE(IsValidBarringPassword(u"0000"));
  EXPECT_FALSE(IsValidBarringPassword(u""));
  EXPECT_FALSE(IsValidBarringPassword(u"12\"4"));
  EXPECT_FALSE(IsValidBarringPassword(u"ab12"));
}

TEST(Forwarding, TextsAreOffUnknownOrANumber) {
  const std::u16string off = u"Do not forward", unknown = u"Unknown";
  EXPECT_EQ(ClassOf(u"", off, unknown), TextClass::Off);
  EXPECT_EQ(ClassOf(off, off, unknown), TextClass::Off);
  EXPECT_EQ(ClassOf(unknown, off, unknown), TextClass::Unknown);
  EXPECT_EQ(ClassOf(u"+15550123", off, unknown), TextClass::Number);
}

TEST(Forwarding, ForwardToNumbersAndWhatIsSent) {
  struct Case {
    const char16_t* text;
    bool valid;
  };
  const Case cases[] = {
      {u"+49 (30) 123-45", false},  // a blank is no separator
      {u"+49(30)123-45", true},
      {u"030/1234x5", true},
      {u"0301234-", false},  // ends in a separator
      {u"+", false},
      {u"12+3", false},
      {u"555ABC", false},
      {u"5550123", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidForwardNumber(c.text), c.valid) << static_cast<int>(c.text[0]);
  EXPECT_EQ(DialDigits(u"+49(30)123-45"), u"+493012345");
}

}  // namespace
