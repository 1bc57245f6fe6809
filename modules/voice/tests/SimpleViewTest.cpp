// The simple view of the built voice module on the Grey skin: keys tapped
// on the skin's dial reach the simulated modem, the send key answers, and
// the typed number goes along to the advanced view.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "VoiceIds.h"
#include "modem/Modem.h"
#include "win32/commctrl.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

TEST(SimpleView, DigitsTappedOnTheDialAreCalledAndTheEndKeyHangsUp) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "simple-grey.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(TapSkinKeys(u"5551234S"));
  ASSERT_TRUE(ModemHasCall(handheld, "5551234", -1)) << handheld.log();
  // The display shows the call (the end key's call) before it is answered.
  ASSERT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "simple-calling.png")) << "see " << ACTUAL_DIR;
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.remoteAnswer(); });
  ASSERT_TRUE(ModemHasCall(handheld, "5551234", hdk::sim::callstat::kActive));
  ASSERT_TRUE(TapSkinKeys(u"E"));
  EXPECT_TRUE(ModemHasNoCall(handheld)) << handheld.log();
}

TEST(SimpleView, TheSendKeyAnswersARingingCall) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  // The idle display, once the network's name is in it.
  ASSERT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "simple-grey.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(waitUntil([&] {
    return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930555"); })
        .has_value();
  }));
  // The phone view in front shows the ringing call itself.
  ASSERT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "simple-ringing.png")) << "see " << ACTUAL_DIR;
  EXPECT_FALSE(MainProgramFixture::findWindow(u"Dialog", u"Voice"));
  ASSERT_TRUE(TapSkinKeys(u"S"));
  EXPECT_TRUE(ModemHasCall(handheld, "+4930555", hdk::sim::callstat::kActive)) << handheld.log();
}

TEST(SimpleView, ANumberBeingTypedGoesAlongToTheAdvancedView) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  ASSERT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "simple-grey.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(TapSkinKeys(u"0401"));
  ASSERT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "simple-typed.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(ChooseFromTools(4));  // Advanced Mode
  ASSERT_TRUE(CallListShown());
  EXPECT_TRUE(CallRowsListed(1, false));
  ASSERT_TRUE(InputPanelUp());
  ASSERT_TRUE(TapToolbarButton(0));
  EXPECT_TRUE(ModemHasCall(handheld, "0401", -1)) << handheld.log();
}

TEST(SimpleView, ASecondCallSwitchesToTheAdvancedViewUntilItEnds) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  ASSERT_TRUE(TapSkinKeys(u"5551234S"));
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234")) << handheld.log();
  std::optional<int> second;
  ASSERT_TRUE(waitUntil([&] {
    return (second = handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930555"); }))
        .has_value();
  }));
  // Two calls: the call list shows both.
  ASSERT_TRUE(CallRowsListed(2, false)) << handheld.log();
  EXPECT_FALSE(MainProgramFixture::findWindow(kSimpleViewClass, u"", nullptr, WS_CHILD));
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*second); });
  // One call again: back to the simple view, which shows it.
  EXPECT_TRUE(SimpleView()) << handheld.log();
  EXPECT_FALSE(MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD));
}

TEST(SimpleView, ASecondCallComingWhileTheHistoryShowsSwitchesOnlyOnceThePhoneViewIsBack) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  ASSERT_TRUE(TapSkinKeys(u"5551234S"));
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234")) << handheld.log();
  HWND phone = PhoneWindowOf(SimpleView());
  ASSERT_TRUE(phone);
  // Tools, Call History: the phone view is put aside.
  ASSERT_TRUE(ChooseFromTools(2));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | LVS_REPORT); }));
  std::optional<int> second;
  ASSERT_TRUE(waitUntil([&] {
    return (second = handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930555"); }))
        .has_value();
  }));
  // Back to the phone view: two calls show in the advanced view. The second
  // caller gives up: one call is left and the simple view shows it.
  ASSERT_TRUE(GetForegroundWindow() == phone && tapTitleOk());
  ASSERT_TRUE(CallRowsListed(2, false)) << handheld.log();
  EXPECT_FALSE(MainProgramFixture::findWindow(kSimpleViewClass, u"", nullptr, WS_CHILD));
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*second); });
  EXPECT_TRUE(SimpleView()) << handheld.log();
  EXPECT_TRUE(waitUntil(
      [] { return !MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | WS_VISIBLE); }));
}

}  // namespace
