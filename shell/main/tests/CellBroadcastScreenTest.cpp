// The cell-broadcast dialog of the running main program: a page the
// simulated network broadcasts shows in it when the preference asks for a
// dialog, but not while the phone is in front with the message ticker on
// (the ticker shows the message there).
#include <gtest/gtest.h>

#include <string>

#include "MainPreferences.h"
#include "MainProgramFixture.h"
#include "PhoneTestSupport.h"
#include "Preferences.h"
#include "ScreenTaps.h"
#include "StatusStripMenu.h"
#include "StoredPreferences.h"
#include "hdk/TitleBar.h"
#include "modem/Modem.h"
#include "win32/input.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;

// The preferences as the SMS module's broadcast page leaves them: a dialog
// for every message, and the ticker on.
bool preferBroadcastDialogAndTicker() {
  return shelltest::writeLibraryPreferences([] {
    GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
    if (preferences == nullptr) return false;
    preferences->setCbDialog(true);
    preferences->setCbDialogForEvery(true);
    preferences->setCbTicker(true);
    return true;
  });
}

bool broadcastDialogShown() { return MainProgramFixture::findWindow(u"Dialog", u"Cell Broadcast") != nullptr; }

TEST(CellBroadcastScreen, ShownByThePreferenceButNotWhileThePhoneTickerShowsTheMessage) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), voicetest::WithVoiceModule());
  ASSERT_TRUE(preferBroadcastDialogAndTicker());
  ASSERT_TRUE(voicetest::OpenSimplePhone(handheld)) << handheld.log();
  // The library has asked for broadcasts (new-message indications set); the
  // network sends on two channels the handheld listens to.
  ASSERT_TRUE(waitUntil([&] {
    return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.cnmi[2] == 2; });
  }));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.core().messages.cbIds[50] = true;
    modem.core().messages.cbIds[51] = true;
  });

  // The phone closed (OK in the title bar): a page shows in the dialog.
  ASSERT_TRUE(shelltest::tapTitleOk());
  ASSERT_TRUE(waitUntil(
      [] { return MainProgramFixture::findWindow(voicetest::kSimpleViewClass, u"", nullptr, WS_CHILD) == nullptr; }));
  // The library keeps pages once it knows the network's cell; the network
  // repeats its page, as networks do, until one shows.
  int serial = 1;
  ASSERT_TRUE(waitUntil([&] {
    handheld.modem()->withModem(
        [&](hdk::sim::Modem& modem) { modem.broadcastPage(serial++, 50, 1, 1, 1, "Storm warning\nfor the coast"); });
    return waitUntil(broadcastDialogShown, std::chrono::seconds(2));
  })) << handheld.log();
  EXPECT_NE(MainProgramFixture::findWindow(u"Static", u"Channel 50"), nullptr);
  EXPECT_NE(MainProgramFixture::findWindow(u"Static", u"Storm warning\r\nfor the coast"), nullptr);

  // The phone opened again from the status strip: its ticker shows the next
  // page, no dialog comes (the one shown keeps its page). A short message sent after the page arrives after
  // it: once the SMS module is told of it, the page has been handled.
  ASSERT_TRUE(shelltest::chooseFromStatusStripMenu(2));
  HWND view = voicetest::SimpleView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == voicetest::PhoneWindowOf(view); }));
  handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.broadcastPage(serial, 51, 1, 1, 1, "Flood warning"); });
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4912345", "After the page"); });
  ASSERT_TRUE(handheld.logShows("module: Sms.hdm openMessageNotification")) << handheld.log();
  EXPECT_EQ(MainProgramFixture::findWindow(u"Static", u"Channel 51"), nullptr);
  EXPECT_NE(MainProgramFixture::findWindow(u"Static", u"Channel 50"), nullptr);
}

// The advanced view's banner runs the ticker: a broadcast page is shown
// there as its line, channel, time of arrival and text.
TEST(CellBroadcastScreen, TheAdvancedViewsBannerShowsAPageInItsTicker) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), voicetest::WithVoiceModule());
  ASSERT_TRUE(shelltest::writeLibraryPreferences([] {
    GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
    if (preferences == nullptr) return false;
    preferences->setCbTicker(true);
    return true;
  }));
  ASSERT_TRUE(voicetest::OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(waitUntil([&] {
    return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.cnmi[2] == 2; });
  }));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.core().messages.cbIds[50] = true; });
  // One line stands still in the banner at the foot of the view. Its time
  // of arrival is left out of the picture. The network repeats its page
  // until the library keeps one; a page just come is drawn in bold for a
  // while, so each is given time to settle.
  const std::vector<RECT> arrivalTime{RECT{12, 249, 60, 267}};
  const std::string golden = std::string(GOLDEN_DIR) + "/advanced-ticker.png";
  int serial = 1;
  EXPECT_TRUE(waitUntil([&] {
    handheld.modem()->withModem([&](hdk::sim::Modem& modem) { modem.broadcastPage(serial++, 50, 1, 1, 1, "Storm warning"); });
    return waitUntil([&] { return shelltest::screenShows(golden, arrivalTime); }, std::chrono::seconds(10));
  })) << shelltest::screenMatches(GOLDEN_DIR, "advanced-ticker.png", arrivalTime) << " see " << ACTUAL_DIR;
}

}  // namespace
