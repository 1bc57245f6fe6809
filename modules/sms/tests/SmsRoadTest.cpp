// The road of a short message through the running main program with the
// built module: a message the simulated network delivers shows in the
// inbox; a message written in the compose window reaches the modem's
// submissions with its fields expanded (one per recipient, page by page);
// closing the main window keeps a compose window that holds text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SmsHandheld.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;

using SmsRoad = smstest::SmsHandheld;

TEST_F(SmsRoad, AMessageFromTheNetworkShowsInTheInboxAsUnread) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  HWND inbox = Child(main, u"SysListView32");
  ASSERT_NE(inbox, nullptr);
  EXPECT_EQ(ItemCount(inbox), 0);
  // Once the library has read the SIM: a message that waits on the SIM
  // before that is offered for moving instead.
  ASSERT_TRUE(SimCentreKnown());
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4917012345", "Hello there"); });
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; })) << handheld_.log();
  CloseNotification();
  // The unread state's envelope (its yellow face) is on the screen.
  RECT place{};
  ASSERT_NE(Child(main, u"SysListView32", &place), nullptr);
  EXPECT_TRUE(waitUntil([&] {
    const std::vector<uint32_t> screen = shelltest::screenPixels();
    for (int y = place.top; y < place.bottom && !screen.empty(); ++y) {
      for (int x = place.left; x < place.left + 24; ++x) {
        if (screen[static_cast<size_t>(y * 240 + x)] == 0xFFFFA0u) return true;
      }
    }
    return false;
  }));
}

TEST_F(SmsRoad, AMessageWrittenInTheComposeWindowReachesTheModem) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  // A letter typed at the end of the number is taken away again.
  ASSERT_NE(Compose(u"See you at 5", u"+49 170 1234-5x"), nullptr) << handheld_.log();
  EXPECT_TRUE(handheld_.logShows("message box: SMS: Characters cannot be used in a phone number.")) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return !Sent().empty(); })) << handheld_.log();
  const std::vector<hdk::sim::ShortMessage> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The library submits in text mode: the number without the separators
  // typed, the text as the recipient reads it (no recipient name and no
  // sender data, so those fields give nothing; a line ends with CR).
  EXPECT_EQ(sent[0].address, "+4917012345");
  EXPECT_EQ(sent[0].text, "Hello ,\rSee you at 5\rRegards, ");
  // The sender data were empty: the user was asked (and the box's default
  // answer sent the message).
  EXPECT_EQ(handheld_.logCount("message box: SMS: The sender information is empty. Do you want to continue?"), 1);
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") == nullptr; }));
}

TEST_F(SmsRoad, EachOfThreeRecipientsGetsItsOwnMessage) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  // The greeting names the recipient, so each gets a message of its own:
  // the second and third first, then the first.
  ASSERT_NE(Compose(u"Lunch?", u"0171111, 0172222 ,,0173333"), nullptr) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 3; })) << handheld_.log();
  const std::vector<hdk::sim::ShortMessage> sent = Sent();
  EXPECT_EQ(sent[0].address, "0172222");
  EXPECT_EQ(sent[1].address, "0173333");
  EXPECT_EQ(sent[2].address, "0171111");
  for (const auto& message : sent) EXPECT_EQ(message.text, "Hello ,\rLunch?\rRegards, ");
  // All three are in the outbox.
  ASSERT_TRUE(PostMessageW(main, WM_COMMAND, 10261, 0));  // the folder menu's Outbox
  HWND list = Child(main, u"SysListView32");
  EXPECT_TRUE(waitUntil([&] { return list && ItemCount(list) == 3; })) << handheld_.log();
  // The sender question comes once, with the first message.
  EXPECT_EQ(handheld_.logCount("message box: SMS: The sender information is empty. Do you want to continue?"), 1);
}

TEST_F(SmsRoad, AThreePageMessageGoesAsItsThreePages) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"abcdefghi ";
  ASSERT_NE(Compose(text, u"0171111"), nullptr) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 3; })) << handheld_.log();
  const std::string whole = "Hello ,\r" + std::string(text.begin(), text.end()) + "\rRegards, ";
  std::string joined;
  const std::vector<hdk::sim::ShortMessage> pages = Sent();
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string number = std::to_string(i + 1) + "/3 ";
    EXPECT_EQ(pages[i].address, "0171111");
    ASSERT_EQ(pages[i].text.rfind(number, 0), 0u) << pages[i].text;
    joined += pages[i].text.substr(number.size());
  }
  EXPECT_EQ(joined, whole);
}

TEST_F(SmsRoad, ClosingTheMainWindowKeepsAComposeWindowThatHoldsText) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  HWND compose = Compose(u"Keep me", u"0171111");
  ASSERT_NE(compose, nullptr) << handheld_.log();
  // The main window's OK button, as the title bar sends it.
  ASSERT_TRUE(PostMessageW(main, WM_COMMAND, IDOK, 0));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"SMS") == nullptr; }));
  EXPECT_NE(MainProgramFixture::findWindow(u"Dialog", u"New Message"), nullptr);
  // The module is still loaded: the message is sent from the same window.
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].text, "Hello ,\rKeep me\rRegards, ");
  EXPECT_EQ(handheld_.logCount("Current message will be lost."), 0);
  // With its last window gone the module was let go; Messages loads it
  // again.
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") == nullptr; }));
  RECT place{};
  ASSERT_NE(MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place), nullptr);
  EXPECT_TRUE(waitUntil([&] {
    MainProgramFixture::tapAt(place.left + 178, place.top + 95);
    return waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"SMS") != nullptr; },
                     std::chrono::seconds(5));
  })) << handheld_.log();
}

TEST_F(SmsRoad, PicturesOfTheMainWindowAndTheComposeWindow) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  HWND inbox = Child(main, u"SysListView32");
  // Once the library has read the SIM: a message that waits on the SIM
  // before that is offered for moving instead.
  ASSERT_TRUE(SimCentreKnown());
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4917012345", "Hello there"); });
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; })) << handheld_.log();
  CloseNotification();
  // The outbox and back: the inbox shown afresh, as a person would find it
  // when opening the module.
  ASSERT_TRUE(PostMessageW(main, WM_COMMAND, 10261, 0));
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 0; }));
  ASSERT_TRUE(PostMessageW(main, WM_COMMAND, 10260, 0));
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; }));
  EXPECT_TRUE(smstest::LooksLike("sms-inbox.png")) << "see " << ACTUAL_DIR;

  // The compose window as it opens: the greeting and signature templates.
  ASSERT_TRUE(SimCentreKnown());
  ASSERT_TRUE(TapMenuBar(12));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") != nullptr; }));
  EXPECT_TRUE(shelltest::screenMatches(SMS_GOLDEN_DIR, "sms-compose.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(MainProgramFixture::type(u"Soon"));
  RECT field{};
  HWND compose = MainProgramFixture::findWindow(u"Dialog", u"New Message");
  ASSERT_TRUE(waitUntil([&] { return Child(compose, u"Edit", &field, nullptr, 20) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tapAt((field.left + field.right) / 2, (field.top + field.bottom) / 2));
  ASSERT_TRUE(MainProgramFixture::type(u"0171111"));
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  ASSERT_TRUE(PostMessageW(main, WM_COMMAND, 10261, 0));  // the folder menu's Outbox
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; }));
  EXPECT_TRUE(smstest::LooksLike("sms-outbox.png")) << "see " << ACTUAL_DIR;
}

TEST_F(SmsRoad, APhoneBookThatCannotChooseRecipientsIsReported) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  ASSERT_NE(Compose(u"Hi", u"0171111"), nullptr) << handheld_.log();
  // The menu bar's PhoneBook: the stand-in phone-book module has no
  // recipient chooser, so the library cannot show the folder.
  ASSERT_TRUE(TapMenuBar(75));
  EXPECT_TRUE(handheld_.logShows("message box: SMS: Error executing PhoneBook")) << handheld_.log();
  // The window and what it holds stay.
  EXPECT_NE(MainProgramFixture::findWindow(u"Dialog", u"New Message"), nullptr);
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].address, "0171111");
}

}  // namespace
