// Which statuses cover the screen, what the start-up page says, which codes
// may reach the SIM, and when a cell-broadcast message gets its dialog.
#include <gtest/gtest.h>

#include "PhoneStateRules.h"

namespace {

TEST(PhoneStateRules, DeviceStatusesRemoveKeepOrShowTheScreen) {
  using A = PhoneStateAction;
  const A expected[] = {A::Remove, A::Remove, A::Show, A::Remove, A::Remove, A::Remove, A::Show, A::Show, A::Show,
                        A::Keep,   A::Show,   A::Show, A::Remove, A::Show,   A::Show,   A::Show, A::Keep, A::Remove,
                        A::Remove, A::Remove};
  for (int status = 0; status < 20; ++status) {
    EXPECT_EQ(ActionForDeviceStatus(status), expected[status]) << status;
  }
  EXPECT_EQ(ActionForDeviceStatus(-1), A::Remove);
}

TEST(PhoneStateRules, StartupPageTextAndButtons) {
  struct Case {
    int status;
    unsigned text;
    bool sos, cancel;
  } cases[] = {{2, 6017, false, false}, {6, 6006, false, true},  {7, 6006, false, true}, {8, 6018, false, false},
               {10, 6018, false, false}, {11, 6007, true, true}, {15, 6016, false, true}, {20, 6019, false, false},
               {0, 0, false, true},      {17, 0, false, true}};
  for (const Case& c : cases) {
    const StartupStatusView view = StartupStatusViewFor(c.status);
    EXPECT_EQ(view.textId, c.text) << c.status;
    EXPECT_EQ(view.sos, c.sos) << c.status;
    EXPECT_EQ(view.cancel, c.cancel) << c.status;
  }
}

TEST(PhoneStateRules, OnlyFourToEightDigitsReachTheSim) {
  for (const char16_t* good : {u"1234", u"00000000", u"98765"}) EXPECT_TRUE(IsAcceptableSimCode(good));
  for (const char16_t* bad : {u"", u"123", u"123456789", u"12a4", u"12*4", u"1234#", u"12 34", u"\"1234"}) {
    EXPECT_FALSE(IsAcceptableSimCode(bad));
  }
  EXPECT_FALSE(IsAcceptableSimCode(nullptr));
}

TEST(PhoneStateRules, CellBroadcastDialogRule) {
  CellBroadcastCase base;
  base.dialogPreference = true;
  base.messageExists = true;
  base.updatedSinceCreated = true;
  EXPECT_TRUE(ShouldShowCellBroadcastDialog(base));

  CellBroadcastCase firstArrival = base;  // update time equals creation time
  firstArrival.updatedSinceCreated = false;
  EXPECT_FALSE(ShouldShowCellBroadcastDialog(firstArrival));
  firstArrival.everyMessage = true;
  EXPECT_TRUE(ShouldShowCellBroadcastDialog(firstArrival));

  CellBroadcastCase off = base;
  off.dialogPreference = false;
  EXPECT_FALSE(ShouldShowCellBroadcastDialog(off));
  CellBroadcastCase gone = base;
  gone.messageExists = false;
  EXPECT_FALSE(ShouldShowCellBroadcastDialog(gone));

  // The ticker shows it in the phone and the SMS module only.
  for (int service : {1, 2}) {
    CellBroadcastCase ticker = base;
    ticker.tickerPreference = true;
    ticker.activeService = service;
    EXPECT_FALSE(ShouldShowCellBroadcastDialog(ticker)) << service;
  }
  CellBroadcastCase tickerElsewhere = base;
  tickerElsewhere.tickerPreference = true;
  tickerElsewhere.activeService = 0;
  EXPECT_TRUE(ShouldShowCellBroadcastDialog(tickerElsewhere));
}

}  // namespace
