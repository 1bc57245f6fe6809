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
  // The caption OK goes back to the phone view, with its count.
  ASSERT_TRUE(PostMessageW(phone, WM_COMMAND, IDOK, 0));
  EXPECT_TRUE(ShowsText(u"1 missed call."));
}

}  // namespace
