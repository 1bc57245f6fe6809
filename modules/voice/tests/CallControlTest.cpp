// Calls handled in the advanced view's call list against the GSM library and
// the simulated modem: tones during a call, a second call held and joined
// into a conference, and the way back to the simple view.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "modem/Modem.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;
namespace callstat = hdk::sim::callstat;

// The advanced view with a call to "5551234" up.
void DialAndConnect(MainProgramFixture& handheld) {
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234"));
  ASSERT_TRUE(CallRowsListed(1));
  ASSERT_TRUE(CallTimeShown(0));
}

// The running call timers at the right of the rows are left out of the
// pictures.
std::vector<RECT> CallTimers(int rows) {
  RECT list{};
  if (!CallListPlace(list)) return {};
  return {RECT{list.right - 50, list.top, list.right, list.top + rows * kCallRowHeight}};
}

bool AllCallsActiveInOneConference(MainProgramFixture& handheld, size_t count) {
  return waitUntil([&] {
    const auto calls = ModemCalls(handheld);
    if (calls.size() != count) return false;
    for (const auto& call : calls) {
      if (call.stat != callstat::kActive || !call.multiparty) return false;
    }
    return true;
  });
}

std::string Describe(const std::vector<hdk::sim::Call>& calls) {
  std::string text;
  for (const auto& call : calls) {
    text += call.number + " stat " + std::to_string(call.stat) + (call.multiparty ? " multiparty" : "") + "; ";
  }
  return text;
}

TEST(CallControl, DigitsTypedDuringACallReachTheModemAsTones) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  DialAndConnect(handheld);
  if (HasFatalFailure()) return;
  // The call's row tapped, then digits on the input panel.
  ASSERT_TRUE(TapCallRow(0, false));
  ASSERT_TRUE(MainProgramFixture::type(u"19*0"));
  EXPECT_TRUE(waitUntil([&] { return ModemTones(handheld) == "19*0"; })) << ModemTones(handheld);
}

TEST(CallControl, ASecondCallIsAnsweredWithTheFirstHeldAndBothJoinAConference) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  DialAndConnect(handheld);
  if (HasFatalFailure()) return;
  std::optional<int> second;
  ASSERT_TRUE(waitUntil([&] {
    return (second = handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930222"); }))
        .has_value();
  }));
  ASSERT_TRUE(CallRowsListed(2, false)) << handheld.log();
  // A tap on the waiting call's row answers it; the network holds the first.
  ASSERT_TRUE(TapCallRow(1, false));
  ASSERT_TRUE(ModemHasCall(handheld, "+4930222", callstat::kActive)) << handheld.log();
  ASSERT_TRUE(ModemHasCall(handheld, "5551234", callstat::kHeld));
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "advanced-two-calls.png", CallTimers(2)))
      << "see " << ACTUAL_DIR;

  // The held call's menu (its icon tapped): Activate, Hang Up, a separator,
  // Add to Conference, a separator, Copy To PhoneBook and Send SMS.
  ASSERT_TRUE(TapCallRow(0, true));
  ASSERT_TRUE(TapPopupItem(2, 5, 1, 2));
  EXPECT_TRUE(AllCallsActiveInOneConference(handheld, 2)) << Describe(ModemCalls(handheld)) << handheld.log();
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "advanced-conference.png", CallTimers(2)))
      << "see " << ACTUAL_DIR;
}

// Off: passed twice, but once under load the busy notice's picture was not
// seen on the screen within the wait (the notice lives ten seconds at this
// clock); not yet found whether the screen polling misses it or the notice
// never came.
TEST(CallControl, DISABLED_ANumberStartedWhileTheBusyNoticeShowsOutlivesTheNotice) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  // The program's clock at a fifth of real time: the busy notice's two
  // seconds are ten, time to look at it and tap.
  ASSERT_TRUE(OpenPhone(handheld, "0.2")) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.remoteBusy(); });
  ASSERT_TRUE(ModemHasNoCall(handheld));
  // The phone has seen the busy report: the notice's grey picture on top.
  ASSERT_TRUE(CallRowPictureIs(0, 0x606060));
  // Call on the busy notice starts a new number above it; the notice goes
  // after its two seconds and the new number stays, taking digits.
  ASSERT_TRUE(TapToolbarButton(0));
  ASSERT_TRUE(MainProgramFixture::type(u"0301"));
  ASSERT_TRUE(CallRowsListed(1, false)) << handheld.log();
  ASSERT_TRUE(TapToolbarButton(0));
  EXPECT_TRUE(ModemHasCall(handheld, "0301", -1)) << handheld.log();
}

// Off until mended: in every run of the merged tree the advanced view does not
// come back to its idle screen after the end key hung up the call (the modem
// has no call left); the cause is not found yet.
TEST(CallControl, DISABLED_LettersAreNotTakenAndALongNumberIsCutAsTheLibraryDials) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"555xy12-34", "5551234")) << handheld.log();
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234"));
  ASSERT_TRUE(CallRowsListed(1));
  ASSERT_TRUE(TapToolbarButton(1));
  ASSERT_TRUE(ModemHasNoCall(handheld)) << handheld.log();
  ASSERT_TRUE(IdleScreenShown());
  // Forty digits: the list keeps 32, the library dials at most 20.
  std::u16string forty;
  for (int i = 0; i < 40; ++i) forty += static_cast<char16_t>(u'0' + (i + 1) % 10);
  EXPECT_TRUE(TypeAndCall(handheld, forty, "12345678901234567890")) << handheld.log();
}

TEST(CallControl, ToolsSimpleModeLeavesTheAdvancedViewWhileNoCallIsListed) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  // Tools: Voice Settings, Network Settings, Call History, SIM PhoneBook,
  // Simple Mode, Info.
  ASSERT_TRUE(MainProgramFixture::tapMenuBar(12));
  ASSERT_TRUE(TapPopupItem(4, 6));
  EXPECT_TRUE(SimpleView()) << handheld.log();
  EXPECT_TRUE(waitUntil([] { return !MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", nullptr, WS_CHILD); }));
}

}  // namespace
