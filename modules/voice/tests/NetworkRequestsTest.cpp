// What the phone tells of the network's side: a USSD request's "Working..."
// notice, its Cancel and the network's answer; the notice that a network
// chosen by hand has gone; and the refusal to phone on a modem set to GPRS
// only.
#include <gtest/gtest.h>

#include "PhoneTestSupport.h"
#include "ScriptedMessageBoxes.h"
#include "modem/Modem.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

bool WorkingShown() { return MainProgramFixture::findWindow(u"Static", u"Working...", nullptr, WS_VISIBLE) != nullptr; }

// Types a request into the advanced view and taps Call.
bool SendRequest(const std::u16string& request) {
  return MainProgramFixture::type(request) && CallListShown() && InputPanelUp() && TapToolbarButton(0);
}

TEST(NetworkRequests, AUssdRequestShowsWorkingUntilCancelledOrAnswered) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  auto sessionOpen = [&] {
    return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().services.ussdSessionOpen; });
  };

  // A network that keeps the user waiting: the notice stays until Cancel,
  // which closes the session at the network.
  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.core().settings.ussdAnswerDelay = std::chrono::hours(1);
  });
  ASSERT_TRUE(SendRequest(u"*100#"));
  ASSERT_TRUE(waitUntil(WorkingShown)) << handheld.log();
  ASSERT_TRUE(waitUntil(sessionOpen));
  HWND cancel = MainProgramFixture::findWindow(u"Button", u"Cancel", nullptr, WS_VISIBLE);
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(MainProgramFixture::tap(cancel));
  EXPECT_TRUE(waitUntil([] { return !WorkingShown(); })) << handheld.log();
  EXPECT_TRUE(waitUntil([&] { return !sessionOpen(); })) << handheld.log();

  // An answer replaces the notice by the network's text.
  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.core().settings.ussdAnswerDelay = std::chrono::milliseconds(500);
    modem.setUssdAnswer("*101#", 0, "Balance 5.00");
  });
  ASSERT_TRUE(IdleScreenShown()) << handheld.log();
  ASSERT_TRUE(SendRequest(u"*101#"));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Balance 5.00", u"OK")) << handheld.log();
  EXPECT_FALSE(WorkingShown());
  EXPECT_TRUE(ModemCalls(handheld).empty());
}

// The network chosen by hand goes out of reach: the library finds the modem
// in manual selection, opens the operator page and the phone says why, each
// time it goes once the box has been answered.
TEST(NetworkRequests, AManuallyChosenNetworkThatGoesIsReported) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  // The network goes once the phone shows it: until then the library is
  // still starting, and the phone tells nothing of a network it never had.
  ASSERT_TRUE(showsText(u"Test Network One")) << handheld.log();
  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    auto& network = modem.core().network;
    network.selectionMode = 1;
    network.manualOperator = network.home;
    modem.loseNetwork();
  });
  constexpr char16_t kGone[] = u"The network you selected manually is not available.";
  for (int time = 1; time <= 2; ++time) {
    EXPECT_TRUE(handheld.logShows("module: Carrierset.hdm openOperatorSelection", time)) << handheld.log();
    ASSERT_TRUE(hdk::testing::answerMessageBox(kGone, u"OK")) << time << handheld.log();
    EXPECT_TRUE(hdk::testing::noMessageBoxOnScreen());
    if (time == 2) break;
    // Back, and gone again.
    handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.returnNetwork(); });
    ASSERT_TRUE(waitUntil([&] {
      return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().network.registered(); });
    }));
    handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.loseNetwork(); });
  }
}

// The Tools menu's Network Settings opens the network settings at their
// call-forwarding page, its SIM PhoneBook the SIM's phone book; the GSM
// library loads each module for its service.
TEST(NetworkRequests, ToolsOpensNetworkSettingsAndTheSimPhoneBook) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenPhone(handheld)) << handheld.log();
  ASSERT_TRUE(ChooseFromTools(1));
  EXPECT_TRUE(handheld.logShows("module: Carrierset.hdm openCallForwarding")) << handheld.log();
  ASSERT_TRUE(ChooseFromTools(3));
  EXPECT_TRUE(handheld.logShows("module: PhoneBook.hdm openSimPhoneBook")) << handheld.log();
}

}  // namespace
