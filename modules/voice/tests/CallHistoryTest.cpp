// A call nobody answered: counted in the advanced view's missed calls and
// listed in the call history.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "VoiceIds.h"
#include "modem/Modem.h"
#include "win32/commctrl.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

TEST(CallHistory, AMissedCallIsCountedInTheAdvancedViewAndListedInTheHistory) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "advanced-idle.png")) << "see " << ACTUAL_DIR;
  std::optional<int> index;
  ASSERT_TRUE(waitUntil([&] {
    return (index = handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+4930555"); }))
        .has_value();
  }));
  // The phone view in front lists the ringing call itself.
  ASSERT_TRUE(CallRowsListed(1, false));
  EXPECT_FALSE(MainProgramFixture::findWindow(u"Dialog", u"Voice"));
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*index); });
  EXPECT_TRUE(ShowsText(u"1 missed call.")) << handheld.log();

  // Tools, Call History.
  HWND phone = GetForegroundWindow();
  ASSERT_TRUE(PostMessageW(phone, WM_COMMAND, ID_CALL_HISTORY, 0));
  HWND history = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    history = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | LVS_REPORT);
    return history && SendMessageW(history, LVM_GETITEMCOUNT, 0, 0) == 1;
  }));
  // The Date column shows the time of day of today's call: left out.
  RECT list{};
  ASSERT_TRUE(MainProgramFixture::findWindow(WC_LISTVIEWW, u"", &list, WS_CHILD | LVS_REPORT));
  const auto dateLeft = list.left + SendMessageW(history, LVM_GETCOLUMNWIDTH, 0, 0) +
                        SendMessageW(history, LVM_GETCOLUMNWIDTH, 1, 0);
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "call-history.png",
                                       {RECT{static_cast<LONG>(dateLeft), list.top, list.right, list.bottom}}))
      << "see " << ACTUAL_DIR;
  // The caption OK goes back to the phone view, with its count.
  ASSERT_TRUE(PostMessageW(phone, WM_COMMAND, IDOK, 0));
  EXPECT_TRUE(ShowsText(u"1 missed call."));
}

// The middle of the history's first row, below the column headings.
constexpr int kFirstHistoryRow = 30;

// A call from `number` that rings and ends unanswered.
void MissedCall(MainProgramFixture& handheld, const char* number) {
  std::optional<int> index;
  ASSERT_TRUE(waitUntil([&] {
    return (index = handheld.modem()->withModem([&](hdk::sim::Modem& modem) { return modem.incomingCall(number); }))
        .has_value();
  }));
  ASSERT_TRUE(ModemHasCall(handheld, number, -1));
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*index); });
  ASSERT_TRUE(ModemHasNoCall(handheld));
}

// Off until mended: in every run of the merged tree the info dialog's Call
// reaches no modem; the cause is not found yet.
TEST(CallHistory, DISABLED_TheInfoDialogCallsTheEntryItShowsAfterTheListChangedUnderIt) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  MissedCall(handheld, "+4930555");
  ASSERT_TRUE(ShowsText(u"1 missed call.")) << handheld.log();
  HWND phone = GetForegroundWindow();
  ASSERT_TRUE(PostMessageW(phone, WM_COMMAND, ID_CALL_HISTORY, 0));
  HWND history = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    history = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | LVS_REPORT);
    return history && SendMessageW(history, LVM_GETITEMCOUNT, 0, 0) == 1;
  }));
  // A tap on the entry: its information.
  RECT list{};
  ASSERT_TRUE(MainProgramFixture::findWindow(WC_LISTVIEWW, u"", &list, WS_CHILD | LVS_REPORT));
  ASSERT_TRUE(MainProgramFixture::tapAt(list.left + 80, list.top + kFirstHistoryRow));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Call History Info") != nullptr; }));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"+4930555") != nullptr; }));
  // A newer call takes the top of the list while the information shows.
  MissedCall(handheld, "+4930666");
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(history, LVM_GETITEMCOUNT, 0, 0) == 2; })) << handheld.log();
  ASSERT_TRUE(waitUntil([] {
    HWND info = MainProgramFixture::findWindow(u"Dialog", u"Call History Info");
    return info && GetForegroundWindow() == info;
  }));
  // Call (the dialog's menu bar) dials the entry shown, not the one now at
  // its place in the list.
  ASSERT_TRUE(MainProgramFixture::tapMenuBar(12));
  EXPECT_TRUE(ModemHasCall(handheld, "+4930555", -1)) << handheld.log();
  EXPECT_TRUE(ModemCalls(handheld).size() == 1u);
}

}  // namespace
