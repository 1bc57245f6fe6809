// A call row's menu open while the far end answers: the menu of the
// outgoing call gives way, at the same place, to the menu of the call that
// is up, whose commands then act.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "modem/Modem.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

constexpr int kSeparatorHeight = 7;

bool OpenMenu(RECT& place) {
  return waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &place, WS_VISIBLE) != nullptr; });
}

TEST(CallListMenu, AnOutgoingCallsOpenMenuBecomesTheAnsweredCallsMenu) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  ASSERT_TRUE(CallRowsListed(1));

  // The outgoing call's menu: Hang Up, a separator, Copy To PhoneBook,
  // Send SMS, a separator, Start Redial.
  ASSERT_TRUE(TapCallRow(0, true));
  RECT outgoing{};
  ASSERT_TRUE(OpenMenu(outgoing));
  const int row = (outgoing.bottom - outgoing.top - 2 - 2 * kSeparatorHeight) / 4;
  ASSERT_EQ(outgoing.bottom - outgoing.top, 2 + 4 * row + 2 * kSeparatorHeight);

  // Answered: Hold, Hang Up, a separator, Copy To PhoneBook, Send SMS,
  // Mute, where the other menu stood.
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234"));
  RECT active{};
  EXPECT_TRUE(waitUntil([&] {
    return OpenMenu(active) && active.bottom - active.top == 2 + 5 * row + kSeparatorHeight;
  })) << "the menu is " << active.bottom - active.top << " pixels high";
  EXPECT_EQ(active.left, outgoing.left);
  EXPECT_EQ(active.top, outgoing.top);

  ASSERT_TRUE(tapPopupItem(0, 5, 0, 1));
  EXPECT_TRUE(ModemHasCall(handheld, "5551234", hdk::sim::callstat::kHeld)) << handheld.log();
}

// The far end hanging up while the menu is open takes the menu away.
TEST(CallListMenu, AnOpenMenuGoesWithTheLastCall) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234"));
  ASSERT_TRUE(CallTimeShown(0));
  ASSERT_TRUE(TapCallRow(0, true));
  RECT menu{};
  ASSERT_TRUE(OpenMenu(menu));
  const int index = ModemCalls(handheld).at(0).index;
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(index); });
  EXPECT_TRUE(waitUntil([] { return !MainProgramFixture::findWindow(u"PopupMenu", u"", nullptr, WS_VISIBLE); }));
  EXPECT_TRUE(IdleScreenShown()) << handheld.log();
}

}  // namespace
