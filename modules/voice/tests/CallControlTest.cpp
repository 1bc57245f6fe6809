// Calls handled in the advanced view's call list against the GSM library and
// the simulated modem: tones during a call, a second call held and joined
// into a conference, and the way back to the simple view.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "VoiceIds.h"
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

// The top half of a row holds ink in the columns [left, right) of the screen.
bool InkInRow(const std::vector<uint32_t>& screen, int row, int left, int right) {
  RECT list{};
  if (!CallListPlace(list)) return false;
  const int top = list.top + row * kCallRowHeight + 1;
  for (int y = top; y < top + kCallRowHeight / 2; ++y) {
    for (int x = std::max(left, 0); x < std::min(right, 240); ++x) {
      const uint32_t pixel = screen[static_cast<size_t>(y * 240 + x)];
      if ((pixel & 0xFF) < 0x40 && ((pixel >> 8) & 0xFF) < 0x40) return true;
    }
  }
  return false;
}

// The toolbar's Call button is enabled: the phone may start a number.
bool CallOffered() {
  HWND toolbar = MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", nullptr, WS_CHILD);
  return toolbar && SendMessageW(toolbar, TB_GETSTATE, ID_SEND, 0) == TBSTATE_ENABLED;
}

// The conference bracket at the left edge of rows 0, 1, ... as `rows`
// says, waited for: each member's bracket piece crosses the row's middle.
bool ConferenceBracketOn(const std::vector<bool>& rows) {
  RECT list{};
  if (!CallListPlace(list)) return false;
  return waitUntil([&] {
    const std::vector<uint32_t> screen = shelltest::screenPixels();
    for (size_t row = 0; row < rows.size(); ++row) {
      const size_t at = static_cast<size_t>((list.top + static_cast<int>(row) * kCallRowHeight + kCallRowHeight / 2) * 240 +
                                            list.left + 4);
      if (at >= screen.size() || ((screen[at] & 0xFFFFFF) == 0) != rows[row]) return false;
    }
    return true;
  });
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
  // The held call's time shows whole: it ends 8 pixels inside the list's
  // right edge, none of it runs off the screen.
  {
    RECT list{};
    ASSERT_TRUE(CallListPlace(list));
    const std::vector<uint32_t> screen = shelltest::screenPixels();
    ASSERT_EQ(screen.size(), 240u * 320u);
    EXPECT_TRUE(InkInRow(screen, 0, list.right - 42, list.right - 8));
    EXPECT_FALSE(InkInRow(screen, 0, list.right - 7, list.right));
  }

  // The held call's menu (its icon tapped): Activate, Hang Up, a separator,
  // Add to Conference, a separator, Copy To PhoneBook and Send SMS.
  ASSERT_TRUE(TapCallRow(0, true));
  ASSERT_TRUE(tapPopupItem(2, 5, 1, 2));
  EXPECT_TRUE(AllCallsActiveInOneConference(handheld, 2)) << Describe(ModemCalls(handheld)) << handheld.log();
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "advanced-conference.png", CallTimers(2)))
      << "see " << ACTUAL_DIR;

  // The conference held from a member's menu: Hold, Hang Up, a separator,
  // Private Conversation, a separator, Copy To PhoneBook, Send SMS, Mute.
  ASSERT_TRUE(TapCallRow(0, true));
  ASSERT_TRUE(tapPopupItem(0, 6, 0, 2));
  ASSERT_TRUE(waitUntil([&] {
    const auto calls = ModemCalls(handheld);
    return calls.size() == 2u && calls[0].stat == callstat::kHeld && calls[1].stat == callstat::kHeld;
  })) << Describe(ModemCalls(handheld));
  // With no row selected (a tap below the rows), Call starts a number above
  // the held conference, whose bracket moves down with its rows.
  RECT list{};
  ASSERT_TRUE(CallListPlace(list));
  ASSERT_TRUE(MainProgramFixture::tapAt(list.left + 100, list.top + 2 * kCallRowHeight + kCallRowHeight / 2));
  ASSERT_TRUE(CallRowsListed(2));
  // Call is offered once the phone too has the calls held.
  ASSERT_TRUE(waitUntil([] { return CallOffered(); }));
  ASSERT_TRUE(TapToolbarButton(0));
  ASSERT_TRUE(CallRowsListed(3, false)) << handheld.log();
  EXPECT_TRUE(ConferenceBracketOn({false, true, true}));
}

// A call from `number` offered by the network, waited for until the modem
// has it; its index.
std::optional<int> CallFrom(MainProgramFixture& handheld, const std::string& number) {
  std::optional<int> index;
  waitUntil([&] {
    return (index = handheld.modem()->withModem([&](hdk::sim::Modem& modem) { return modem.incomingCall(number); }))
        .has_value();
  });
  return index;
}

// Seven calls, the most the network and the library hold: five in a
// conference on hold, one active and one waiting at index 7. Each has its
// row, and calls ending leave no row behind.
// The state pictures of a row's handset: active blue, held grey.
constexpr uint32_t kActive = 0x0060C0, kHeld = 0x606060;

// Callers +4930202 to +4930207 offered one by one beside the one call up:
// each but the last answered by a tap on its row, which holds the others,
// and joined to the conference up to the five it takes. The seventh waits;
// `seventh` is its index.
void OfferCallsUpToSeven(MainProgramFixture& handheld, std::optional<int>& seventh) {
  for (int rows = 2; rows <= 7; ++rows) {
    const std::string number = "+493020" + std::to_string(rows);
    const auto index = CallFrom(handheld, number);
    ASSERT_TRUE(index.has_value()) << Describe(ModemCalls(handheld));
    ASSERT_TRUE(CallRowsListed(rows, false)) << Describe(ModemCalls(handheld)) << handheld.log();
    if (rows == 7) {
      seventh = index;
      break;
    }
    // A tap on the waiting call's row answers it; the others are held.
    // Each step is shown before the next is asked for, as a person would
    // see it.
    RECT list{};
    ASSERT_TRUE(CallListPlace(list));
    // The list shows five rows and a half: the sixth is tapped on its top.
    ASSERT_TRUE(MainProgramFixture::tapAt(list.left + 100, list.top + (rows - 1) * kCallRowHeight + 6));
    ASSERT_TRUE(ModemHasCall(handheld, number, callstat::kActive)) << Describe(ModemCalls(handheld));
    ASSERT_TRUE(CallRowPictureIs(0, kHeld));
    if (rows == 6) continue;
    // The first row's menu joins the held calls and the answered one, up
    // to the five a conference takes.
    ASSERT_TRUE(TapCallRow(0, true));
    ASSERT_TRUE(tapPopupItem(2, 5, 1, 2));
    ASSERT_TRUE(AllCallsActiveInOneConference(handheld, static_cast<size_t>(rows)))
        << Describe(ModemCalls(handheld)) << handheld.log();
    ASSERT_TRUE(CallRowPictureIs(0, kActive));
  }
}

TEST(CallControl, TheSeventhCallHasItsRowAndEndedCallsLeaveNone) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  DialAndConnect(handheld);
  if (HasFatalFailure()) return;
  std::optional<int> seventh;
  OfferCallsUpToSeven(handheld, seventh);
  if (HasFatalFailure()) return;
  ASSERT_EQ(seventh, 7) << Describe(ModemCalls(handheld));
  // Scrolled to its top, the list shows the conference's five rows held.
  HWND list = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD);
  SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETTOPINDEX, 0, 0) == 0; }));
  EXPECT_TRUE(ConferenceBracketOn({true, true, true, true, true, false}));
  EXPECT_TRUE(CallRowPictureIs(4, kHeld));

  // The far ends hang up together: the rows go with their calls, and the
  // idle screen counts the seventh call, never answered, as missed.
  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    for (const auto& call : modem.core().calls.sorted()) modem.remoteHangUp(call.index);
  });
  EXPECT_TRUE(ModemHasNoCall(handheld));
  EXPECT_TRUE(waitUntil([] { return !MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | WS_VISIBLE); }))
      << handheld.log();
  EXPECT_TRUE(showsText(u"1 missed call.")) << handheld.log();
}

// The phone started in the simple view goes to the advanced view by itself
// for the second call; when every call but the seventh has ended it comes
// back, and the simple view takes the call at index 7: its end key ends it.
TEST(CallControl, ACallLeftAloneAtIndexSevenIsEndedInTheSimpleView) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  ASSERT_TRUE(TapSkinKeys(u"5551234S"));
  ASSERT_TRUE(RemoteAnswers(handheld, "5551234")) << handheld.log();
  std::optional<int> seventh;
  OfferCallsUpToSeven(handheld, seventh);
  if (HasFatalFailure()) return;
  ASSERT_EQ(seventh, 7) << Describe(ModemCalls(handheld));

  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    for (int index = 1; index <= 6; ++index) modem.remoteHangUp(index);
  });
  ASSERT_TRUE(waitUntil([&] { return ModemCalls(handheld).size() == 1; })) << Describe(ModemCalls(handheld));
  ASSERT_NE(SimpleView(), nullptr) << handheld.log();
  ASSERT_TRUE(waitUntil([] { return !MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD); }));
  ASSERT_TRUE(TapSkinKeys(u"E"));
  EXPECT_TRUE(ModemHasNoCall(handheld)) << Describe(ModemCalls(handheld)) << handheld.log();
}

// A waiting caller who gives up while a conference is held and another
// call is active: the modem says nothing, and its row goes all the same,
// the conference and the active call keeping theirs.
TEST(CallControl, AWaitingCallerWhoHangsUpBesideAHeldConferenceLeavesNoRow) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  DialAndConnect(handheld);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(CallFrom(handheld, "+4930201").has_value());
  ASSERT_TRUE(CallRowsListed(2, false)) << handheld.log();
  ASSERT_TRUE(TapCallRow(1, false));
  ASSERT_TRUE(ModemHasCall(handheld, "+4930201", callstat::kActive)) << Describe(ModemCalls(handheld));
  ASSERT_TRUE(CallRowPictureIs(0, 0x606060));
  ASSERT_TRUE(TapCallRow(0, true));
  ASSERT_TRUE(tapPopupItem(2, 5, 1, 2));
  ASSERT_TRUE(AllCallsActiveInOneConference(handheld, 2)) << Describe(ModemCalls(handheld)) << handheld.log();
  ASSERT_TRUE(CallRowPictureIs(0, 0x0060C0));
  // A third call answered holds the conference.
  ASSERT_TRUE(CallFrom(handheld, "+4930202").has_value());
  ASSERT_TRUE(CallRowsListed(3, false)) << handheld.log();
  ASSERT_TRUE(TapCallRow(2, false));
  ASSERT_TRUE(ModemHasCall(handheld, "+4930202", callstat::kActive)) << Describe(ModemCalls(handheld));
  ASSERT_TRUE(CallRowPictureIs(0, 0x606060));
  const auto waiting = CallFrom(handheld, "+4930203");
  ASSERT_TRUE(waiting.has_value());
  ASSERT_TRUE(CallRowsListed(4, false)) << handheld.log();

  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*waiting); });
  EXPECT_TRUE(CallRowsListed(3, false)) << Describe(ModemCalls(handheld)) << handheld.log();
  EXPECT_TRUE(ModemHasCall(handheld, "+4930202", callstat::kActive)) << Describe(ModemCalls(handheld));
  EXPECT_TRUE(ConferenceBracketOn({true, true, false}));
}

// The busy notice lives two seconds of the program's clock. The party is
// busy only once the phone lists the call it dials, and the number is
// started while the notice still shows (two rows), so that its end is what
// the new number outlives.
TEST(CallControl, ANumberStartedWhileTheBusyNoticeShowsOutlivesTheNotice) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  // The program's clock at a tenth of real time: the notice's two seconds
  // are twenty, time to look at it and tap.
  ASSERT_TRUE(OpenPhone(handheld, "0.1")) << handheld.log();
  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  ASSERT_TRUE(CallRowsListed(1));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.remoteBusy(); });
  ASSERT_TRUE(ModemHasNoCall(handheld));
  // The notice in place of the call: one row, no call, and Call offered
  // again (it is not while a call is being dialled).
  ASSERT_TRUE(waitUntil([] {
    HWND list = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD);
    return CallOffered() && list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1;
  })) << handheld.log();
  EXPECT_TRUE(CallRowPictureIs(0, 0x606060));
  // Call on the notice starts a new number above it; the notice goes after
  // its two seconds and the new number stays, taking digits.
  ASSERT_TRUE(TapToolbarButton(0));
  ASSERT_TRUE(CallRowsListed(2, false)) << handheld.log();
  ASSERT_TRUE(MainProgramFixture::type(u"0301"));
  ASSERT_TRUE(CallRowsListed(1, false)) << handheld.log();
  ASSERT_TRUE(TapToolbarButton(0));
  EXPECT_TRUE(ModemHasCall(handheld, "0301", -1)) << handheld.log();
}

TEST(CallControl, LettersAreNotTakenAndALongNumberIsCutAsTheLibraryDials) {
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
  ASSERT_TRUE(tapPopupItem(4, 6));
  EXPECT_TRUE(SimpleView()) << handheld.log();
  EXPECT_TRUE(waitUntil([] { return !MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", nullptr, WS_CHILD); }));
}

}  // namespace
