// The SMS module with the built phone-book module in the running main
// program: recipients chosen in the phone book's chooser reach the compose
// window, and each gets a message with its own name from the phone book; a
// contact picked for a Contact field fills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PhoneBookHandheld.h"
#include "ServiceId.h"
#include "SmsScreen.h"
#include "hdk/CePath.h"
#include "modem/Modem.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr char16_t kPhoneBook[] = u"Divuva Duzerevar";

// The main program with the built SMS and phone-book modules (the others
// stand-ins), two contacts in the handheld's contact store.
class SmsPhoneBookRoad : public ::testing::Test {
 protected:
  SmsPhoneBookRoad() : pb_(ChanmuxModem::unlockedSim(), {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm"}) {
    hdk::ResolvedPath disk;
    hdk::resolveCePath(u"\\Velmor Disk\\Sms.hdm", disk);
    std::filesystem::copy_file(std::filesystem::path(HDK_DELIVERABLES) / "Sms.hdm", disk.host);
  }

  std::vector<hdk::sim::ShortMessage> Sent() {
    return pb_.handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.sent; });
  }

  // Types into the phone book's search field and taps the first contact
  // found.
  bool Choose(const std::u16string& search) {
    RECT list{};
    return pb_.tap(u"Edit", u"") && MainProgramFixture::type(search) &&
           pb_.window(u"SysListView32", u"Contact list", &list) != nullptr &&
           MainProgramFixture::tapAt(list.left + 40, list.top + 6);
  }

  // The main program with the SMS main window and a new compose window, and
  // the compose window's place.
  void OpenCompose(HWND* compose, RECT* place) {
    ASSERT_TRUE(pb_.start()) << pb_.log();
    ASSERT_TRUE(pb_.post(composestandin::kOpenService, GSM::cMessages));
    ASSERT_NE(pb_.window(u"Dialog", u"SMS"), nullptr) << pb_.log();
    ASSERT_TRUE(smstest::SimCentreKnown()) << pb_.log();
    ASSERT_TRUE(smstest::tapShownMenuBar(12));  // New
    *compose = pb_.window(u"Dialog", u"New Message", place);
    ASSERT_NE(*compose, nullptr) << pb_.log();
  }

  pbtest::PhoneBookHandheld pb_;
};

TEST_F(SmsPhoneBookRoad, RecipientsChosenInThePhoneBookEachGetAMessageWithTheirOwnName) {
  ASSERT_TRUE(pb_.save({u"Brown", u"Anne", u"+15550111"}));
  ASSERT_TRUE(pb_.save({u"Carter", u"Bob", u"+15550122"}));
  HWND compose = nullptr;
  RECT place{};
  ASSERT_NO_FATAL_FAILURE(OpenCompose(&compose, &place));
  ASSERT_TRUE(MainProgramFixture::type(u"Lunch?"));

  // The phone book's picture after Edit: the chooser, two contacts chosen,
  // its OK.
  ASSERT_TRUE(smstest::tapShownMenuBar(47));
  ASSERT_NE(pb_.window(u"Dialog", kPhoneBook), nullptr) << pb_.log();
  ASSERT_TRUE(Choose(u"Car"));
  ASSERT_TRUE(Choose(u"\b\b\bBro"));
  ASSERT_TRUE(shelltest::tapTitleOk());
  ASSERT_TRUE(pb_.gone(u"Dialog", kPhoneBook));
  // Both numbers are the recipients: SEND is enabled with the text.
  ASSERT_TRUE(smstest::TapSend()) << pb_.log();

  // The greeting names the recipient: one message each, with the first
  // name the phone book knows for the number.
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 2; })) << pb_.log();
  ASSERT_TRUE(smstest::TapOutcomes({smstest::kSentOne, smstest::kSentOne})) << pb_.log();
  std::vector<std::string> sent;
  for (const auto& message : Sent()) sent.push_back(message.address + " " + message.text);
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"+15550111 Hello Anne,\rLunch?\rRegards, ",
                                            "+15550122 Hello Bob,\rLunch?\rRegards, "}));
}

TEST_F(SmsPhoneBookRoad, AContactPickedForAContactFieldIsSentInItsPlace) {
  ASSERT_TRUE(pb_.save({u"Carter", u"Bob", u"+15550122"}));
  HWND compose = nullptr;
  RECT place{};
  ASSERT_NO_FATAL_FAILURE(OpenCompose(&compose, &place));
  // "Incoming call", the third name of the dropped template list, goes in
  // on the empty second line: "[Contact:Name and Phone] has called."
  RECT combo{}, dropped{};
  ASSERT_NE(smstest::Child(compose, u"ComboBox", &combo), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt(combo.left + 10, (combo.top + combo.bottom) / 2));
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"ComboLBox", u"", &dropped) != nullptr; }));
  const int row = (dropped.bottom - dropped.top - 2) / 6;
  ASSERT_TRUE(MainProgramFixture::tapAt(dropped.left + 20, dropped.top + 1 + 2 * row + row / 2));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"ComboLBox", u"") == nullptr; }));

  // A tap on the field: its values, then "Choose from Phonebook", the last
  // row of the menu, opens the phone book's picker.
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 20, place.top + 47 + 8 + 14));
  RECT menu{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tapAt(menu.left + 20, menu.bottom - 8));
  ASSERT_NE(pb_.window(u"Dialog", u"Choose..."), nullptr) << pb_.log();
  RECT list{};
  ASSERT_NE(pb_.window(u"SysListView32", u"Contact list", &list), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt(list.left + 40, list.top + 6));
  ASSERT_TRUE(pb_.gone(u"Dialog", u"Choose..."));

  RECT field{};
  ASSERT_NE(smstest::Child(compose, u"Edit", &field, nullptr, 20), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt((field.left + field.right) / 2, (field.top + field.bottom) / 2));
  ASSERT_TRUE(MainProgramFixture::type(u"0171111"));
  ASSERT_TRUE(smstest::TapSend()) << pb_.log();
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << pb_.log();
  EXPECT_EQ(Sent()[0].text, "Hello ,\rBob Carter,+15550122 has called.\rRegards, ");
  // A picked contact: nobody is asked about variables left unreplaced.
  EXPECT_EQ(pb_.handheld.logCount("Some of the variables are not replaced in the message."), 0);
}

}  // namespace
