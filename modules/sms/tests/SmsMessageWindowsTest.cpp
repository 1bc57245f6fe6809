// The message windows in the running main program with the simulated modem:
// a received message brings up its notification, is read in the view and
// answered from there; a long message shows its sending progress until the
// modem refuses a page; messages waiting on the SIM are moved into the
// message store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "SmsHandheld.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using smstest::LooksLike;
using smstest::SmsHandheld;
using smstest::ChooseFromTools;
using smstest::Child;
using smstest::Compose;
using smstest::ItemCount;
using smstest::ShowsText;
using smstest::SimCentreKnown;
using smstest::SlowNetwork;
using smstest::tapShownMenuBar;
using smstest::TapSend;
using smstest::tapTitleOk;

using MessageWindows = SmsHandheld;

TEST_F(MessageWindows, AReceivedMessageIsNotifiedViewedAndAnswered) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  // Once the library has read the SIM's settings and storage: a message
  // that waits on the SIM before that is offered for moving instead.
  ASSERT_TRUE(SimCentreKnown());
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4917012345", "See you\nat 8?"); });
  HWND notification = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (notification = MainProgramFixture::findWindow(u"Dialog", u"New SMS")) != nullptr; }))
      << handheld_.log();
  // No name in the phone book: the number takes the name's line.
  EXPECT_TRUE(waitUntil([&] { return ShowsText(notification, u"+4917012345"); }));
  EXPECT_TRUE(LooksLike("sms-notification.png", smstest::kNotificationDate)) << "see " << ACTUAL_DIR;

  // A second message: the notification stays and tells of it.
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4917099999", "Me too"); });
  EXPECT_TRUE(waitUntil([&] { return ShowsText(notification, u"There is another new message."); })) << handheld_.log();
  EXPECT_EQ(MainProgramFixture::windowCount(u"New SMS"), 1);

  // OK reads the notified message and closes the window: the window tapped
  // to the front, then the OK of its title bar.
  RECT notified{};
  ASSERT_NE(MainProgramFixture::findWindow(u"Dialog", u"New SMS", &notified), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt(notified.left + 4, notified.top + 4));  // its banner
  ASSERT_TRUE(tapTitleOk(notification));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New SMS") == nullptr; }));

  // A tap on the first message of the inbox (below the column titles)
  // opens its view.
  HWND inbox = Child(main, u"SysListView32");
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 2; }));
  RECT list{};
  ASSERT_NE(Child(main, u"SysListView32", &list), nullptr);
  HWND view = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    MainProgramFixture::tapAt(list.left + 60, list.top + 28);
    return waitUntil([&] { return (view = MainProgramFixture::findWindow(u"Dialog", u"View Message")) != nullptr; },
                     std::chrono::seconds(5));
  })) << handheld_.log();
  EXPECT_TRUE(LooksLike("sms-view.png", smstest::kViewDate)) << "see " << ACTUAL_DIR;
  // The DOWN picture at the text's corner shows the rows below the date
  // (status, centre, reply) above the text; UP puts the text back.
  RECT text{};
  ASSERT_NE(Child(view, u"Edit", &text), nullptr);
  const int collapsedTop = text.top;
  EXPECT_EQ(MainProgramFixture::findWindow(u"Button", u"UP"), nullptr);
  ASSERT_TRUE(MainProgramFixture::tap(MainProgramFixture::findWindow(u"Button", u"DOWN")));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Button", u"UP") != nullptr; }));
  EXPECT_EQ(MainProgramFixture::findWindow(u"Button", u"DOWN"), nullptr);
  ASSERT_NE(Child(view, u"Edit", &text), nullptr);
  EXPECT_EQ(text.top - collapsedTop, 43) << "three rows more above the text";
  EXPECT_TRUE(LooksLike("sms-view-details.png", smstest::kViewDate)) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(MainProgramFixture::tap(MainProgramFixture::findWindow(u"Button", u"UP")));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Button", u"DOWN") != nullptr; }));
  ASSERT_NE(Child(view, u"Edit", &text), nullptr);
  EXPECT_EQ(text.top, collapsedTop);
  EXPECT_TRUE(LooksLike("sms-view.png", smstest::kViewDate)) << "see " << ACTUAL_DIR;

  // Tools > Reply: the view closes and a compose window to the sender opens.
  ASSERT_TRUE(ChooseFromTools(0, 5));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"View Message") == nullptr; }));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") != nullptr; }))
      << handheld_.log();
  ASSERT_TRUE(SimCentreKnown());
  ASSERT_TRUE(MainProgramFixture::type(u"Yes"));
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].text.find("Yes") != std::string::npos, true) << Sent()[0].text;
}

class SendingProgress : public SmsHandheld {
 protected:
  SendingProgress() : SmsHandheld(SlowNetwork()) {}
};

TEST_F(SendingProgress, PagesAreCountedUntilTheModemRefusesOne) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"abcdefghi ";
  ASSERT_NE(Compose(text, u"0171111"), nullptr) << handheld_.log();
  // The first page goes through, the second is refused.
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.core().behaviour.sendsBeforeFailure = 1;
    modem.core().behaviour.failNextSend = 500;
  });
  ASSERT_TRUE(TapSend());
  HWND sending = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (sending = MainProgramFixture::findWindow(u"Dialog", u"Sending SMS")) != nullptr; }))
      << handheld_.log();
  EXPECT_TRUE(waitUntil([&] { return ShowsText(sending, u"1 of 3"); })) << handheld_.log();
  EXPECT_TRUE(ShowsText(sending, u"0171111"));
  // The refusal ends the sending: the outcome is told and the window goes.
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"There were errors while sending your messages.", u"OK")) << handheld_.log();
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Sending SMS") == nullptr; }));
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SendingProgress, ADismissedProgressComesBackWithTheNextMessage) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  ASSERT_NE(Compose(u"One", u"0171111"), nullptr) << handheld_.log();
  ASSERT_TRUE(TapSend());
  HWND dismiss = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dismiss = MainProgramFixture::findWindow(u"Button", u"Dismiss")) != nullptr; }))
      << handheld_.log();
  ASSERT_TRUE(MainProgramFixture::tap(dismiss));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Sending SMS") == nullptr; }));
  // The outcome is still told.
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Your message was sent successfully.", u"OK")) << handheld_.log();

  ASSERT_NE(Compose(u"Two", u"0172222"), nullptr) << handheld_.log();
  ASSERT_TRUE(TapSend());
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Sending SMS") != nullptr; }))
      << handheld_.log();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Your message was sent successfully.", u"OK")) << handheld_.log();
  EXPECT_EQ(handheld_.logCount("message box: SMS: Your message was sent successfully."), 2);
}

// Two received messages wait on the SIM when the handheld starts.
class SimMessages : public SmsHandheld {
 protected:
  SimMessages() {
    handheld_.modem()->withModem([](hdk::sim::Modem& modem) {
      for (const char* text : {"first on SIM", "second on SIM"}) {
        hdk::sim::ShortMessage message;
        message.address = "+4917055555";
        message.addressType = 145;
        message.scts = "26/12/14,17:45:00+04";
        message.sca = "+15550199";
        message.text = text;
        modem.core().messages.store(message);
      }
    });
  }
  int OnSim() {
    return handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.used(); });
  }
};

TEST_F(SimMessages, YesMovesThemIntoTheMessageStore) {
  handheld_.start();
  HWND window = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (window = MainProgramFixture::findWindow(u"Dialog", u"Database")) != nullptr; }))
      << handheld_.log();
  HWND yes = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (yes = MainProgramFixture::findWindow(u"Button", u"Yes")) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tap(yes));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Retrieving SMS messages from your SIM card has been completed.", u"OK"))
      << handheld_.log();
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Database") == nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return OnSim() == 0; }));
  // Both are in the inbox now.
  RECT place{};
  ASSERT_NE(MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place), nullptr);
  HWND main = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    MainProgramFixture::tapAt(place.left + 178, place.top + 95);
    return waitUntil([&] { return (main = MainProgramFixture::findWindow(u"Dialog", u"SMS")) != nullptr; },
                     std::chrono::seconds(5));
  }));
  HWND inbox = Child(main, u"SysListView32");
  EXPECT_TRUE(waitUntil([&] { return inbox && ItemCount(inbox) == 2; })) << handheld_.log();
}

}  // namespace
