// What a person was writing when the library closed the module under them
// (the SIM taken out and a PIN asked again, the main program ended) waits
// in the outbox as a message not sent, with its recipient, and Send Now
// sends it; a crash of the modem's firmware, which the line recovers from,
// leaves the window and its text as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NamedObjects.h"
#include "SlowClock.h"
#include "SmsHandheld.h"

namespace {


using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using smstest::Compose;
using smstest::ShowsText;
using smstest::ViewRow;

hdk::sim::ModemSettings LockedSim() {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.pinEnabled = true;
  return settings;
}

class KeptText : public smstest::SmsHandheld {
 protected:
  KeptText() = default;
  explicit KeptText(hdk::sim::ModemSettings settings) : SmsHandheld(std::move(settings)) {}

  // A message to 0171111 being written; the window goes with the module.
  void WriteAndLose(const std::function<void()>& fault) {
    HWND compose = Compose(u"Keep me", u"0171111");
    ASSERT_NE(compose, nullptr) << handheld_.log();
    // Every key typed has reached the window.
    HWND recipients = smstest::Child(compose, u"Edit", nullptr, nullptr, 20);
    ASSERT_TRUE(waitUntil([&] { return SendMessageW(recipients, WM_GETTEXTLENGTH, 0, 0) == 7; }));
    fault();
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") == nullptr; }))
        << handheld_.log();
  }

  // The outbox of the SMS window opened again holds the message, not sent;
  // the view's Send Now sends it, text and recipient as they were written.
  void ExpectInTheOutbox() {
    HWND main = TapMessages();
    ASSERT_NE(main, nullptr) << handheld_.log();
    ASSERT_TRUE(smstest::ShowFolder(main, 1)) << handheld_.log();  // Outbox
    ASSERT_TRUE(smstest::ListsMessages(main, 1)) << handheld_.log();
    HWND view = ViewRow(main, 0);
    ASSERT_NE(view, nullptr) << handheld_.log();
    EXPECT_TRUE(waitUntil([&] { return ShowsText(view, u"Not sent"); }));
    EXPECT_TRUE(ShowsText(view, u"0171111"));
    EXPECT_TRUE(Sent().empty());
    // Tools > Send Now (the fourth of five).
    ASSERT_TRUE(smstest::ChooseFromTools(3, 5)) << handheld_.log();
    ASSERT_TRUE(smstest::TapOutcomes({smstest::kSentOne})) << handheld_.log();
    ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
    EXPECT_EQ(Sent()[0].address, "0171111");
    EXPECT_EQ(Sent()[0].text, "Hello ,\rKeep me\rRegards, ");
  }
};

class KeptTextOnALockedSim : public KeptText {
 protected:
  KeptTextOnALockedSim() : KeptText(LockedSim()) {}

  // The PIN typed on the PIN screen's keypad, then its OK; the phone-state
  // screen then tells of the network being looked for, and goes once the
  // handheld is registered.
  static bool EnterPin() {
    if (!waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") != nullptr; })) return false;
    for (const char16_t* key : {u"1", u"2", u"3", u"4", u"OK"}) {
      HWND button = MainProgramFixture::findWindow(u"Button", key);
      if (button == nullptr || !MainProgramFixture::tap(button)) return false;
    }
    return waitUntil([] { return MainProgramFixture::findWindow(u"HalcyonDeckPhoneState", u"HDX") == nullptr; });
  }
};

TEST_F(KeptTextOnALockedSim, TheSimTakenOutAndPutBack) {
  handheld_.start();
  ASSERT_TRUE(EnterPin()) << handheld_.log();
  ASSERT_NE(TapMessages(), nullptr) << handheld_.log();
  WriteAndLose([&] { handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.removeSim(); }); });
  // The card put back reads its files for longer (12 s) than the person
  // takes to reach Send Now: the send is asked for while the SIM is busy.
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.core().settings.simReadyDelay = hdk::sim::Milliseconds(12000) / chanmux::testing::SlowClock::kSlowdown;
    modem.insertSim();
  });
  // The PIN brings the launcher back by itself, the modules having been
  // closed under the person: it is in front once the phone-state screen has
  // gone. The program's icon is not tapped again: the running program would
  // bring the launcher forward once more a moment later, over whatever a tap
  // on the launcher already shown had opened meanwhile.
  ASSERT_TRUE(EnterPin()) << handheld_.log();
  ExpectInTheOutbox();
}

TEST_F(KeptText, AFirmwareCrashLeavesTheWindowAndItsText) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  ASSERT_NE(Compose(u"Keep me", u"0171111"), nullptr) << handheld_.log();
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.crash(); });
  ASSERT_TRUE(smstest::TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].address, "0171111");
  EXPECT_EQ(Sent()[0].text, "Hello ,\rKeep me\rRegards, ");
}

TEST_F(KeptText, TheMainProgramEndedAndStartedAgain) {
  hdk::testing::ChildProcess* program = handheld_.start();
  ASSERT_NE(TapMessages(), nullptr) << handheld_.log();
  // Ended as the jacket's uninstaller and the connection applet end it.
  WriteAndLose([&] { SendMessageW(handheld_.mainWindow(), GetCloseSoftwareMessage(), CLOSE_MAIN_PROGRAM, 0); });
  ASSERT_TRUE(handheld_.wait(program).exited) << handheld_.log();
  handheld_.start();
  ExpectInTheOutbox();
}

// A window nobody wrote in goes with the module and leaves nothing.
TEST_F(KeptText, AnUntouchedWindowLeavesNothing) {
  hdk::testing::ChildProcess* program = handheld_.start();
  ASSERT_NE(TapMessages(), nullptr) << handheld_.log();
  ASSERT_TRUE(smstest::SimCentreKnown());
  ASSERT_TRUE(smstest::tapShownMenuBar(12));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") != nullptr; }));
  SendMessageW(handheld_.mainWindow(), GetCloseSoftwareMessage(), CLOSE_MAIN_PROGRAM, 0);
  ASSERT_TRUE(handheld_.wait(program).exited) << handheld_.log();
  handheld_.start();
  HWND main = TapMessages();
  ASSERT_NE(main, nullptr) << handheld_.log();
  ASSERT_TRUE(smstest::ShowFolder(main, 1));  // Outbox
  // The outbox is shown once the folder label names it.
  ASSERT_TRUE(waitUntil([&] { return ShowsText(main, u"Outbox"); }));
  EXPECT_TRUE(smstest::ListsMessages(main, 0));
}

}  // namespace
