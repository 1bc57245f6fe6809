// The status strip's icon choices for the library's values.
#include <gtest/gtest.h>

#include <vector>

#include "StripRules.h"

namespace {

using namespace statusstrip;
using Frames = std::vector<UINT>;

TEST(StripRules, SignalStrengthGivesBars) {
  struct Case {
    int strength, bars;
  };
  for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{6, 2}, Case{7, 3},
                        Case{10, 3}, Case{11, 4}, Case{14, 4}, Case{15, 5}, Case{31, 5}}) {
    EXPECT_EQ(SignalBars(c.strength), c.bars) << "strength " << c.strength;
  }
}

TEST(StripRules, SignalIconFollowsModeAndBars) {
  EXPECT_EQ(SignalIcon(0, 0), 1146u);
  EXPECT_EQ(SignalIcon(0, 5), 1184u);
  EXPECT_EQ(SignalIcon(kModeGprs, 3), 1173u);
  EXPECT_EQ(SignalIcon(kModeUnread, 4), 1180u);
  EXPECT_EQ(SignalIcon(kModeGprs | kModeUnread, 1), 1166u);
}

TEST(StripRules, PhoneStateIcons) {
  EXPECT_EQ(PhoneStateIcons(17), (Frames{1147}));
  EXPECT_EQ(PhoneStateIcons(18), (Frames{1148, 1147}));
  EXPECT_EQ(PhoneStateIcons(6), (Frames{1148}));
}

TEST(StripRules, ABatteryDroppingBelowTenPercentBlinksUntilItRises) {
  BatteryView handheld;
  EXPECT_EQ(handheld.Update(0, false, 35), (Frames{1157}));
  EXPECT_EQ(handheld.Update(0, false, 35), Frames{});  // unchanged: nothing to redraw
  EXPECT_EQ(handheld.Update(0, false, 8), (Frames{1155, 1154}));
  // Still low: the animation runs on.
  EXPECT_EQ(handheld.Update(0, false, 6), Frames{});
  EXPECT_EQ(handheld.Update(0, false, 40), (Frames{1157}));
  EXPECT_EQ(handheld.Update(0, false, 75), (Frames{1156}));
  EXPECT_EQ(handheld.Update(0, false, 12), (Frames{1158}));
}

TEST(StripRules, ChargingAnimatesUntilTheChargerGoes) {
  BatteryView jacket;
  EXPECT_EQ(jacket.Update(1, false, 50), (Frames{1152}));
  EXPECT_EQ(jacket.Update(1, true, 50), (Frames{1151, 1153, 1152, 1145}));
  EXPECT_EQ(jacket.Update(1, true, 60), Frames{});
  // Off the charger at the level shown before: the single icon comes back.
  EXPECT_EQ(jacket.Update(1, false, 50), (Frames{1152}));
  // Off the charger below ten percent: the low-battery frames.
  EXPECT_EQ(jacket.Update(1, true, 5), (Frames{1151, 1153, 1152, 1145}));
  EXPECT_EQ(jacket.Update(1, false, 5), (Frames{1150, 1151}));
}

// A battery that is already low when the strip starts shows the low-battery
// frames rather than nothing.
TEST(StripRules, ABatteryLowAtTheStartShowsTheLowFrames) {
  BatteryView handheld;
  EXPECT_EQ(handheld.Update(0, false, 4), (Frames{1155, 1154}));
  BatteryView full;
  EXPECT_EQ(full.Update(0, false, 100), (Frames{1156}));
}

}  // namespace
