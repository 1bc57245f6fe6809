// The road of a short message through the running main program with the
// built module: a message the simulated network delivers shows in the
// inbox; a message written in the compose window reaches the modem's
// submissions with its fields expanded (one per recipient, page by page);
// closing the main window keeps a compose window that holds text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "SmsHandheld.h"
#include "hdk/CePath.h"
#include "hdk/Input.h"
#include "hdk/TitleBar.h"
#include "win32/errors.h"

namespace {


using shelltest::MainProgramFixture;
using shelltest::waitUntil;

using SmsRoad = smstest::SmsHandheld;
using smstest::Child;
using smstest::ChooseFromTools;
using smstest::Compose;
using smstest::ItemCount;
using smstest::ListsMessages;
using smstest::ShowsText;
using smstest::SimCentreKnown;
using smstest::tapShownMenuBar;
using smstest::kSendFailedOne;
using smstest::kSentOne;
using smstest::TapOutcomes;
using smstest::TapSend;
using smstest::tapTitleOk;
using smstest::ViewRow;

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
  ASSERT_TRUE(BackToTheInbox(main));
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

// A modem that hands a message over whole ("+CMT:") instead of storing it
// and giving its place: the open inbox lists it all the same.
TEST_F(SmsRoad, AMessageHandedOverWholeShowsInTheOpenInbox) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  HWND inbox = Child(main, u"SysListView32");
  ASSERT_NE(inbox, nullptr);
  ASSERT_TRUE(SimCentreKnown());
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.core().messages.cnmi[1] = 2;  // every message routed to the host at once
    modem.deliverMessage("+4917012345", "Straight through");
  });
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; })) << handheld_.log();
  ASSERT_TRUE(BackToTheInbox(main));
  HWND view = ViewRow(main, 0);
  ASSERT_NE(view, nullptr) << handheld_.log();
  EXPECT_TRUE(ShowsText(view, u"+4917012345"));
}

TEST_F(SmsRoad, AMessageWrittenInTheComposeWindowReachesTheModem) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  // A letter typed at the end of the number is taken away again.
  ASSERT_NE(Compose(u"See you at 5", u"+49 170 1234-5x"), nullptr) << handheld_.log();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Characters cannot be used in a phone number.", u"OK")) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return !Sent().empty(); })) << handheld_.log();
  const std::vector<hdk::sim::ShortMessage> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The library submits in text mode: the number without the separators
  // typed, the text as the recipient reads it (no recipient name and no
  // sender data, so those fields give nothing; a line ends with CR).
  EXPECT_EQ(sent[0].address, "+4917012345");
  EXPECT_EQ(sent[0].text, "Hello ,\rSee you at 5\rRegards, ");
  // The sender data were empty: the user was asked (and Yes sent the
  // message).
  EXPECT_EQ(handheld_.logCount("message box: SMS: The sender information is empty. Do you want to continue?"), 1);
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") == nullptr; }));
}

TEST_F(SmsRoad, EachOfThreeRecipientsGetsItsOwnMessage) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  // The greeting names the recipient, so each gets a message of its own:
  // the second and third first, then the first.
  HWND compose = Compose(u"Lunch?", u"0171111, 0172222 ,,0173333");
  ASSERT_NE(compose, nullptr) << handheld_.log();
  // No to the sender question sends nothing and keeps the window with all
  // three recipients; Yes then sends to each.
  ASSERT_TRUE(TapSend(false));
  ASSERT_TRUE(hdk::testing::answerMessageBox(u"The sender information is empty. Do you want to continue?", u"No"));
  // The field is written again from the window's message, which still holds
  // all three: "0171111,0172222,0173333".
  HWND recipients = Child(compose, u"Edit", nullptr, nullptr, 20);
  EXPECT_TRUE(waitUntil([&] { return SendMessageW(recipients, WM_GETTEXTLENGTH, 0, 0) == 23; }))
      << SendMessageW(recipients, WM_GETTEXTLENGTH, 0, 0) << " characters";
  EXPECT_TRUE(ShowsText(compose, u"3 Recipients"));
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 3; })) << handheld_.log();
  // The outcomes, told one after the other as the network acknowledges.
  ASSERT_TRUE(TapOutcomes({kSentOne, kSentOne, kSentOne})) << handheld_.log();
  const std::vector<hdk::sim::ShortMessage> sent = Sent();
  EXPECT_EQ(sent[0].address, "0172222");
  EXPECT_EQ(sent[1].address, "0173333");
  EXPECT_EQ(sent[2].address, "0171111");
  for (const auto& message : sent) EXPECT_EQ(message.text, "Hello ,\rLunch?\rRegards, ");
  // All three are in the outbox.
  ASSERT_TRUE(smstest::ShowFolder(main, 1));  // Outbox
  EXPECT_TRUE(ListsMessages(main, 3)) << handheld_.log();
  // The sender question comes once per sending, with the first message.
  EXPECT_EQ(handheld_.logCount("message box: SMS: The sender information is empty. Do you want to continue?"), 2);
}

// Each message's sending progress shows long enough to be seen going.
class RefusedRecipient : public smstest::SmsHandheld {
 protected:
  RefusedRecipient() : SmsHandheld(smstest::SlowNetwork()) {}
};

TEST_F(RefusedRecipient, ItsMessageStaysInTheOutboxUntilSentAgainAndTheOthersGo) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  ASSERT_NE(Compose(u"Lunch?", u"0171111,0172222,0173333"), nullptr) << handheld_.log();
  // The first submission goes through, the network refuses the second.
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.core().behaviour.sendsBeforeFailure = 1;
    modem.core().behaviour.failNextSend = 500;
  });
  ASSERT_TRUE(TapSend());
  // The refusal does not hold up the message after it; each outcome is told
  // in turn.
  ASSERT_TRUE(TapOutcomes({kSentOne, kSendFailedOne, kSentOne})) << handheld_.log();
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 2; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].address, "0172222");
  EXPECT_EQ(Sent()[1].address, "0171111");
  // The sending window goes with the last outcome. No window then covers the
  // list.
  ASSERT_TRUE(smstest::ShowFolder(main, 1));  // Outbox
  ASSERT_TRUE(ListsMessages(main, 3)) << handheld_.log();
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Sending SMS") == nullptr; }));

  // None is lost: all three are in the outbox, the refused one marked so;
  // the view's Send Now sends it again.
  bool refused = false;
  for (int row = 0; row < 3 && !refused; ++row) {
    HWND view = ViewRow(main, row);
    ASSERT_NE(view, nullptr) << row << handheld_.log();
    // Filled in before it shows: its number and its status.
    ASSERT_TRUE(ShowsText(view, u"0171111") || ShowsText(view, u"0172222") || ShowsText(view, u"0173333")) << row;
    refused = ShowsText(view, u"Failed");
    if (refused) {
      EXPECT_TRUE(ShowsText(view, u"0173333"));
    }
    // Tools > Send Now (the fourth of five), or the title bar's OK.
    ASSERT_TRUE(refused ? ChooseFromTools(3, 5) : tapTitleOk(view));
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"View Message") == nullptr; }));
  }
  ASSERT_TRUE(refused);
  ASSERT_TRUE(TapOutcomes({kSentOne})) << handheld_.log();
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 3; })) << handheld_.log();
  EXPECT_EQ(Sent()[2].address, "0173333");
  EXPECT_EQ(Sent()[2].text, "Hello ,\rLunch?\rRegards, ");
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

// A person who leaves a compose window for another screen finds it again,
// with its text, when opening SMS; once it and the main window are closed
// the module is let go, and Messages loads it again.
TEST_F(SmsRoad, OpeningSmsBringsBackTheComposeWindowWithItsText) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  HWND compose = Compose(u"Keep me", u"0171111");
  ASSERT_NE(compose, nullptr) << handheld_.log();
  // The launcher from the status strip's menu; then Open SMS there.
  ASSERT_TRUE(shelltest::chooseFromStatusStripMenu(0));
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() != compose; }));
  ASSERT_TRUE(OpenSmsFromTheStrip(compose)) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Your message was sent successfully.", u"OK"));
  EXPECT_EQ(Sent()[0].text, "Hello ,\rKeep me\rRegards, ");
  EXPECT_EQ(handheld_.logCount("Current message will be lost."), 0);
  // The main window, in front again, closed by its title bar's OK.
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") == nullptr; }));
  ASSERT_TRUE(OpenSmsFromTheStrip(main)) << handheld_.log();
  ASSERT_TRUE(tapTitleOk(main));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"SMS") == nullptr; }));
  // With its last window gone the module was let go; Messages loads it
  // again.
  ASSERT_TRUE(shelltest::chooseFromStatusStripMenu(0));
  RECT place{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place) != nullptr; }));
  EXPECT_TRUE(waitUntil([&] {
    MainProgramFixture::tapAt(place.left + 178, place.top + 95);
    return waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"SMS") != nullptr; },
                     std::chrono::seconds(5));
  })) << handheld_.log();
}

// The lengths of the texts in the window's edit fields, as the fields answer.
std::vector<LRESULT> EditLengths(HWND window) {
  std::vector<LRESULT> lengths;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (reinterpret_cast<HWND>(static_cast<uintptr_t>(record.parent)) != window || record.className != u"Edit") continue;
    lengths.push_back(SendMessageW(reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)), WM_GETTEXTLENGTH, 0, 0));
  }
  return lengths;
}

// An outbox that cannot store (a folder has its file's name): the failure is
// told, nothing goes to the modem, and the window stays with what was written.
TEST_F(SmsRoad, AMessageTheOutboxCannotStoreStaysInItsWindow) {
  // Made before the handheld starts, so its folders are not there yet.
  hdk::ResolvedPath root;
  ASSERT_EQ(hdk::resolveCePath(u"\\", root), static_cast<DWORD>(ERROR_SUCCESS));
  std::u16string outbox = GetFilePath(FILE_OUTBOX);
  std::replace(outbox.begin(), outbox.end(), u'\\', u'/');
  std::filesystem::create_directories(root.host / std::filesystem::path(outbox).relative_path());
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  HWND compose = Compose(u"Keep me", u"0171111");
  ASSERT_NE(compose, nullptr) << handheld_.log();
  // Once all that was typed is in its fields: the number, and the text
  // between the greeting's and the signature's lines (71 characters with
  // them; a busy handheld may take the letters in after the number).
  std::vector<LRESULT> written;
  ASSERT_TRUE(waitUntil([&] {
    written = EditLengths(compose);
    return std::count(written.begin(), written.end(), LRESULT(7)) == 1 &&
           std::count(written.begin(), written.end(), LRESULT(71)) == 1;
  })) << ::testing::PrintToString(EditLengths(compose));
  ASSERT_TRUE(TapSend());
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Cannot store data on disk", u"OK")) << handheld_.log();
  EXPECT_EQ(MainProgramFixture::findWindow(u"Dialog", u"New Message"), compose);
  // The recipient and the text, greeting and signature around it, are all there.
  EXPECT_EQ(EditLengths(compose), written);
  EXPECT_TRUE(Sent().empty());
}

// The columns of a screen area that hold dark pixels (text's ink on a light
// ground): the first and the last, or 240 and -1 when there is none.
struct Ink {
  int first = 240;
  int last = -1;
};
Ink InkIn(const RECT& area) {
  const std::vector<uint32_t> screen = shelltest::screenPixels();
  Ink ink;
  if (screen.size() != 240u * 320u) return ink;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t pixel = screen[static_cast<size_t>(y * 240 + x)];
      if (((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60) {
        ink.first = std::min(ink.first, x);
        ink.last = std::max(ink.last, x);
      }
    }
  }
  return ink;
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
  // The notification read and closed by its title bar's OK: the message is
  // read now.
  HWND notification = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (notification = MainProgramFixture::findWindow(u"Dialog", u"New SMS")) != nullptr; }));
  ASSERT_TRUE(tapTitleOk(notification));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New SMS") == nullptr; }));
  // The outbox and back: the inbox shown afresh, as a person would find it
  // when opening the module.
  ASSERT_TRUE(smstest::ShowFolder(main, 1));  // Outbox
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 0; }));
  ASSERT_TRUE(smstest::ShowFolder(main, 0));  // Inbox
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; }));
  EXPECT_TRUE(smstest::LooksLike("sms-inbox.png", smstest::kListDates)) << "see " << ACTUAL_DIR;
  // The window covers the screen's width, and the message's time of today
  // ("hh:mm") reads whole in the date column at its right: some thirty
  // pixels of ink, where a digit and an ellipsis are half that.
  RECT window{};
  ASSERT_NE(MainProgramFixture::findWindow(u"Dialog", u"SMS", &window), nullptr);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.right, 240);
  const Ink date = InkIn(RECT{200, 68, 240, 88});
  EXPECT_GE(date.last - date.first, 27) << "date ink from " << date.first << " to " << date.last;
  EXPECT_LT(date.last, 238) << "the date runs into the column's edge";

  // The compose window as it opens: the greeting and signature templates.
  ASSERT_TRUE(SimCentreKnown());
  ASSERT_TRUE(tapShownMenuBar(12));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") != nullptr; }));
  ASSERT_NE(MainProgramFixture::findWindow(u"Dialog", u"New Message", &window), nullptr);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.right, 240);
  EXPECT_TRUE(smstest::LooksLike("sms-compose.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(MainProgramFixture::type(u"Soon"));
  RECT field{};
  HWND compose = MainProgramFixture::findWindow(u"Dialog", u"New Message");
  ASSERT_TRUE(waitUntil([&] { return Child(compose, u"Edit", &field, nullptr, 20) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tapAt((field.left + field.right) / 2, (field.top + field.bottom) / 2));
  ASSERT_TRUE(MainProgramFixture::type(u"0171111"));
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  ASSERT_TRUE(TapOutcomes({kSentOne})) << handheld_.log();
  ASSERT_TRUE(smstest::ShowFolder(main, 1));  // Outbox
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; }));
  EXPECT_TRUE(smstest::LooksLike("sms-outbox.png", smstest::kListDates)) << "see " << ACTUAL_DIR;
}

// Taps row `row` of a dropped-down list or a pop-up menu at `place` that
// shows `rows` rows of equal height inside a one-pixel border.
bool TapRow(const RECT& place, int rows, int row) {
  const int height = (place.bottom - place.top - 2) / rows;
  return MainProgramFixture::tapAt(place.left + 20, place.top + 1 + row * height + height / 2);
}

// Waits for a pop-up menu and taps its row `row` of `rows`.
bool ChooseFromMenu(int rows, int row) {
  RECT menu{};
  return waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu) != nullptr; }) &&
         TapRow(menu, rows, row) &&
         waitUntil([] { return MainProgramFixture::findWindow(u"PopupMenu", u"") == nullptr; });
}

// A new compose window, once the SIM's service centre is known; its place.
HWND NewCompose(RECT* place) {
  HWND compose = nullptr;
  if (!SimCentreKnown() || !tapShownMenuBar(12) ||
      !waitUntil([&] { return (compose = MainProgramFixture::findWindow(u"Dialog", u"New Message", place)) != nullptr; })) {
    return nullptr;
  }
  return compose;
}

// The editor's first and second lines, from the top of the compose window
// (its controls do not move while the details stay hidden).
constexpr int kEditorLine1 = 47 + 8;
constexpr int kEditorLine2 = kEditorLine1 + 14;

// The details come with the DOWN picture beside the template list (the
// service centre, the validity and the reply through the same centre, the
// text below them) and go again with UP.
TEST_F(SmsRoad, TheDetailsComeWithTheDownPictureAndGoWithTheUpPicture) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  RECT place{};
  HWND compose = NewCompose(&place);
  ASSERT_NE(compose, nullptr) << handheld_.log();
  const std::u16string sameCentre = u"Use same SCA for reply";
  RECT down{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Button", u"DOWN", &down) != nullptr; }));
  EXPECT_EQ(down.right - down.left, 9) << "the picture's size";
  EXPECT_EQ(MainProgramFixture::findWindow(u"Button", u"UP"), nullptr);
  EXPECT_EQ(Child(compose, u"Button", nullptr, &sameCentre), nullptr);

  ASSERT_TRUE(MainProgramFixture::tap(MainProgramFixture::findWindow(u"Button", u"DOWN")));
  RECT up{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Button", u"UP", &up) != nullptr; }));
  EXPECT_EQ(MainProgramFixture::findWindow(u"Button", u"DOWN"), nullptr);
  EXPECT_NE(Child(compose, u"Button", nullptr, &sameCentre), nullptr);
  EXPECT_TRUE(smstest::LooksLike("sms-compose-details.png")) << "see " << ACTUAL_DIR;

  ASSERT_TRUE(MainProgramFixture::tap(MainProgramFixture::findWindow(u"Button", u"UP")));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Button", u"DOWN") != nullptr; }));
  EXPECT_EQ(MainProgramFixture::findWindow(u"Button", u"UP"), nullptr);
  EXPECT_EQ(Child(compose, u"Button", nullptr, &sameCentre), nullptr);
  EXPECT_TRUE(smstest::LooksLike("sms-compose.png")) << "see " << ACTUAL_DIR;
}

TEST_F(SmsRoad, ATemplateFromTheListAndAValueChosenForAFieldAreSent) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  RECT place{};
  HWND compose = NewCompose(&place);
  ASSERT_NE(compose, nullptr) << handheld_.log();
  // The list drops down without its "Insert Template" line: the names in
  // order, six rows shown. "Meeting update" goes in at the caret, on the
  // empty line between the greeting and the signature.
  RECT combo{}, dropped{};
  ASSERT_NE(Child(compose, u"ComboBox", &combo), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt(combo.left + 10, (combo.top + combo.bottom) / 2));
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"ComboLBox", u"", &dropped) != nullptr; }));
  ASSERT_TRUE(TapRow(dropped, 6, 4));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"ComboLBox", u"") == nullptr; }));
  EXPECT_TRUE(smstest::LooksLike("sms-compose-template.png")) << "see " << ACTUAL_DIR;

  // A tap on the greeting's field offers its variable's values: "Dear",
  // "Hello", "Hi", "Good morning", "Good day", "Good evening".
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 20, place.top + kEditorLine1));
  ASSERT_TRUE(ChooseFromMenu(6, 5)) << handheld_.log();

  RECT field{};
  ASSERT_NE(Child(compose, u"Edit", &field, nullptr, 20), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt((field.left + field.right) / 2, (field.top + field.bottom) / 2));
  ASSERT_TRUE(MainProgramFixture::type(u"0171111"));
  ASSERT_TRUE(TapSend(false));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Some of the variables are not replaced in the message.", u"Yes"));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"The sender information is empty.", u"Yes"));
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  // The Contact field without a picked contact: the user was asked, and it
  // went as its format's words.
  EXPECT_EQ(Sent()[0].text, "Good evening ,\rThe meeting with Full Name has been confirmed.\rRegards, ");
  EXPECT_EQ(handheld_.logCount(
                "message box: SMS: Some of the variables are not replaced in the message. Do you want to continue?"),
            1);
}

// The compose window's Edit menu: "Copy", "Cut", "Paste", "Select All",
// "Delete"; chosen on the menu bar.
bool EditMenu(int item) { return tapShownMenuBar(15) && ChooseFromMenu(5, item); }
constexpr int kCopy = 0, kCut = 1, kPaste = 2, kSelectAll = 3;

LRESULT TextLength(HWND edit) { return SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0); }

TEST_F(SmsRoad, TheEditMenuCutsCopiesAndPastesThroughTheClipboard) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  RECT place{};
  HWND compose = NewCompose(&place);
  ASSERT_NE(compose, nullptr) << handheld_.log();
  RECT field{};
  HWND recipients = Child(compose, u"Edit", &field, nullptr, 20);
  ASSERT_NE(recipients, nullptr);
  const int fieldX = (field.left + field.right) / 2, fieldY = (field.top + field.bottom) / 2;

  // A number typed as a recipient, cut, and pasted into the text.
  ASSERT_TRUE(MainProgramFixture::tapAt(fieldX, fieldY));
  ASSERT_TRUE(MainProgramFixture::type(u"0171111"));
  ASSERT_TRUE(waitUntil([&] { return TextLength(recipients) == 7; }));
  ASSERT_TRUE(EditMenu(kSelectAll));
  ASSERT_TRUE(EditMenu(kCut));
  ASSERT_TRUE(waitUntil([&] { return TextLength(recipients) == 0; }));
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 100, place.top + kEditorLine2));
  ASSERT_TRUE(EditMenu(kPaste));
  // A character a short message cannot carry is refused as it is typed.
  ASSERT_TRUE(MainProgramFixture::type(u"\u20AC!"));

  // The whole text copied and pasted where numbers go: it holds letters, so
  // the recipients are emptied and the user told.
  ASSERT_TRUE(EditMenu(kSelectAll));
  ASSERT_TRUE(EditMenu(kCopy));
  ASSERT_TRUE(MainProgramFixture::tapAt(fieldX, fieldY));
  ASSERT_TRUE(MainProgramFixture::type(u"0172"));
  ASSERT_TRUE(waitUntil([&] { return TextLength(recipients) == 4; }));
  ASSERT_TRUE(EditMenu(kPaste));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Invalid Recipient", u"OK")) << handheld_.log();
  EXPECT_TRUE(waitUntil([&] { return TextLength(recipients) == 0; }));

  ASSERT_TRUE(MainProgramFixture::type(u"0172222"));
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].address, "0172222");
  EXPECT_EQ(Sent()[0].text, "Hello ,\r0171111!\rRegards, ");
}

TEST_F(SmsRoad, APhoneBookThatCannotChooseRecipientsIsReported) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  ASSERT_NE(Compose(u"Hi", u"0171111"), nullptr) << handheld_.log();
  // The phone book's picture after Edit: the stand-in phone-book module has
  // no recipient chooser, so the library cannot show the folder.
  ASSERT_TRUE(tapShownMenuBar(47));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Error executing PhoneBook", u"OK")) << handheld_.log();
  // The window and what it holds stay.
  EXPECT_NE(MainProgramFixture::findWindow(u"Dialog", u"New Message"), nullptr);
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].address, "0171111");
}

// Holds the stylus on row `row` of the main window's list until its context
// menu shows, then lifts it.
bool HoldRow(HWND main, int row) {
  constexpr int kRowHeight = 20;
  RECT list{};
  if (Child(main, u"SysListView32", &list) == nullptr) return false;
  const POINT at{list.left + 60, list.top + 28 + row * kRowHeight};
  if (!hdk::input::pen(hdk::input::Pen::Down, at)) return false;
  const bool shown =
      waitUntil([] { return MainProgramFixture::findWindow(u"PopupMenu", u"") != nullptr; }, std::chrono::seconds(10));
  hdk::input::pen(hdk::input::Pen::Up, at);
  return shown;
}

// Delete on a message's context menu asks first: No keeps the message, Yes
// deletes it.
TEST_F(SmsRoad, DeleteAsksBeforeAMessageGoes) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  HWND inbox = Child(main, u"SysListView32");
  ASSERT_NE(inbox, nullptr);
  ASSERT_TRUE(SimCentreKnown());
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.deliverMessage("+4917012345", "Delete me"); });
  ASSERT_TRUE(waitUntil([&] { return ItemCount(inbox) == 1; })) << handheld_.log();
  ASSERT_TRUE(BackToTheInbox(main));
  // The inbox's context menu: Reply, Forward, Call, View, Delete, Delete...,
  // Copy to Phonebook.
  constexpr char16_t kQuestion[] = u"Are you sure that you want to delete this message?";
  ASSERT_TRUE(HoldRow(main, 0)) << handheld_.log();
  ASSERT_TRUE(ChooseFromMenu(7, 4));
  ASSERT_TRUE(hdk::testing::answerMessageBox(kQuestion, u"No")) << handheld_.log();
  ASSERT_TRUE(HoldRow(main, 0)) << handheld_.log();
  EXPECT_EQ(ItemCount(inbox), 1);
  ASSERT_TRUE(ChooseFromMenu(7, 4));
  ASSERT_TRUE(hdk::testing::answerMessageBox(kQuestion, u"Yes")) << handheld_.log();
  EXPECT_TRUE(waitUntil([&] { return ItemCount(inbox) == 0; })) << handheld_.log();
}

// The length of the text of the message on the list's first row: its view,
// opened by a tap on the row, shows it; the view is closed again by its OK.
// -1 when no view opened.
LRESULT FirstRowTextLength(HWND main) {
  HWND view = ViewRow(main, 0);
  if (!view) return -1;
  HWND text = nullptr;
  waitUntil([&] { return (text = Child(view, u"Edit")) != nullptr; }, std::chrono::seconds(10));
  const LRESULT length = text ? SendMessageW(text, WM_GETTEXTLENGTH, 0, 0) : -2;
  if (!tapTitleOk(view) ||
      !waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"View Message") == nullptr; })) {
    return -3;
  }
  return length;
}

// Waits for a pop-up menu whose rows are `rows` ('-' a separator, any other
// character a text row) and taps its row `row`.
bool ChooseFromMenuRows(const std::string& rows, size_t row) {
  constexpr int kSeparatorHeight = 7;
  RECT menu{};
  if (!waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu) != nullptr; })) return false;
  const auto separators = static_cast<int>(std::count(rows.begin(), rows.end(), '-'));
  const int height = (menu.bottom - menu.top - 2 - separators * kSeparatorHeight) / (static_cast<int>(rows.size()) - separators);
  int y = menu.top + 1;
  for (size_t i = 0; i < row; ++i) y += rows[i] == '-' ? kSeparatorHeight : height;
  return MainProgramFixture::tapAt(menu.left + 20, y + height / 2) &&
         waitUntil([] { return MainProgramFixture::findWindow(u"PopupMenu", u"") == nullptr; });
}

// The sort label (reading `key`) tapped, then row `row` of its menu: Date,
// Contact, Status, a separator, Sort Ascending, Sort Descending.
bool ChooseSort(HWND main, const std::u16string& key, size_t row) {
  RECT label{};
  return Child(main, u"Static", &label, &key) &&
         MainProgramFixture::tapAt((label.left + label.right) / 2, (label.top + label.bottom) / 2) &&
         ChooseFromMenuRows("xxx-xx", row);
}

// A tap on the title of the list's column `column` (widths 20, 80, 100 and
// the rest, as a new handheld has them).
bool TapColumnTitle(HWND main, int column) {
  constexpr int kMiddles[] = {10, 60, 150, 220};
  RECT list{};
  return Child(main, u"SysListView32", &list) && MainProgramFixture::tapAt(list.left + kMiddles[column], list.top + 8);
}

// The inbox sorted from its sort menu and its column titles: by contact in
// either direction, a second click on the contact's title reverses it, a
// click on the text's title changes nothing; Copy to Phonebook on a row's
// menu adds the sender, and asks before adding the number a second time.
TEST_F(SmsRoad, TheInboxSortsByItsMenuAndColumnTitlesAndCopiesASender) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  ASSERT_TRUE(SimCentreKnown());
  // The later message, from the number that sorts first, is told from the
  // other by the length of its text.
  constexpr LRESULT kNewer = 10, kOlder = 3;
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.deliverMessage("+4933333", "Old", 0, 4, "26/12/14,09:00:00+04");
    modem.deliverMessage("+4911111", "Not so old", 0, 4, "26/12/14,10:00:00+04");
  });
  ASSERT_TRUE(ListsMessages(main, 2)) << handheld_.log();
  ASSERT_TRUE(BackToTheInbox(main));
  EXPECT_EQ(FirstRowTextLength(main), kNewer) << "date, newest first";

  struct Step {
    const char16_t* label;  // what the sort label reads before the step
    int menuRow;            // -1: a column title instead (the separator is row 3)
    int column;
    LRESULT first;  // the first row's text length after the step; 0: either
  };
  const Step steps[] = {
      {u"Date", 1, 0, 0},            // Contact
      {u"Contact", 4, 0, kNewer},    // Sort Ascending: +4911111 first
      {u"Contact", 5, 0, kOlder},    // Sort Descending
      {u"Contact", -1, 1, kNewer},   // the contact's title: reversed
      {u"Contact", -1, 2, kNewer},   // the text's title: nothing
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.menuRow >= 0 ? "menu row " + std::to_string(step.menuRow) : "column " + std::to_string(step.column));
    if (step.menuRow >= 0) {
      ASSERT_TRUE(ChooseSort(main, step.label, static_cast<size_t>(step.menuRow))) << handheld_.log();
    } else {
      ASSERT_TRUE(TapColumnTitle(main, step.column));
    }
    EXPECT_TRUE(waitUntil([&] { return ShowsText(main, u"Contact"); }));
    if (step.first) {
      EXPECT_EQ(FirstRowTextLength(main), step.first);
    }
  }

  // Copy to Phonebook, the last of the row's seven menu items, held at once
  // where the row was last tapped to view it (its OK tapped in between).
  ASSERT_TRUE(HoldRow(main, 0)) << handheld_.log();
  ASSERT_TRUE(ChooseFromMenu(7, 6));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"The Contact has been added to the Phonebook", u"OK")) << handheld_.log();
  ASSERT_TRUE(HoldRow(main, 0)) << handheld_.log();
  ASSERT_TRUE(ChooseFromMenu(7, 6));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Number is already stored in contacts. Do you really want to add it again?",
                                             u"No"))
      << handheld_.log();
}

// The recipient button offers the numbers sent to: one chosen fills the
// recipients; Clear Favorites empties the list, and the button then goes to
// the phone book at once.
TEST_F(SmsRoad, TheRecipientButtonOffersFavouritesUntilTheyAreCleared) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  ASSERT_NE(Compose(u"First", u"0171111"), nullptr) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(TapOutcomes({kSentOne})) << handheld_.log();
  HWND compose = Compose(u"Second", u"");
  ASSERT_NE(compose, nullptr) << handheld_.log();
  auto tapRecipientButton = [] {
    HWND button = MainProgramFixture::findWindow(u"Button", u"RECP");
    return button && MainProgramFixture::tap(button);
  };
  // PhoneBook, the favourite, Clear Favorites.
  constexpr char kMenu[] = "p-f-c";
  ASSERT_TRUE(tapRecipientButton());
  ASSERT_TRUE(ChooseFromMenuRows(kMenu, 2)) << handheld_.log();
  HWND recipients = Child(compose, u"Edit", nullptr, nullptr, 20);
  EXPECT_TRUE(waitUntil([&] { return SendMessageW(recipients, WM_GETTEXTLENGTH, 0, 0) == 7; })) << "0171111";
  ASSERT_TRUE(tapRecipientButton());
  ASSERT_TRUE(ChooseFromMenuRows(kMenu, 4)) << handheld_.log();
  ASSERT_TRUE(tapRecipientButton());
  // The stand-in phone-book module has no recipient chooser.
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Error executing PhoneBook", u"OK")) << handheld_.log();
  EXPECT_EQ(MainProgramFixture::findWindow(u"PopupMenu", u""), nullptr);
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 2; })) << handheld_.log();
  EXPECT_EQ(Sent()[1].address, "0171111");
}

// The outbox's row menu: Send Now sends a message the network refused once,
// and Delete... opens the Delete Messages dialog, whose OK with "All
// messages" empties the folder.
TEST_F(SmsRoad, TheOutboxMenuSendsAgainAndDeletesThroughItsDialog) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.core().behaviour.failNextSend = 500; });
  ASSERT_NE(Compose(u"Retry", u"0171111"), nullptr) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(TapOutcomes({kSendFailedOne})) << handheld_.log();
  ASSERT_TRUE(smstest::ShowFolder(main, 1));  // Outbox
  ASSERT_TRUE(ListsMessages(main, 1)) << handheld_.log();

  // Forward, Call, View, Delete, Send Now, Delete..., Copy to Phonebook.
  ASSERT_TRUE(HoldRow(main, 0)) << handheld_.log();
  ASSERT_TRUE(ChooseFromMenu(7, 4));
  ASSERT_TRUE(TapOutcomes({kSentOne})) << handheld_.log();
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(Sent()[0].address, "0171111");

  ASSERT_TRUE(HoldRow(main, 0)) << handheld_.log();
  ASSERT_TRUE(ChooseFromMenu(7, 5));
  HWND dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = MainProgramFixture::findWindow(u"Dialog", u"Delete Messages")) != nullptr; }))
      << handheld_.log();
  const std::u16string ok = u"OK";
  HWND button = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (button = Child(dialog, u"Button", nullptr, &ok)) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tap(button));
  EXPECT_TRUE(ListsMessages(main, 0)) << handheld_.log();
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Delete Messages") == nullptr; }));
}

// The compose window's OK with text written asks before the draft is
// dropped: Cancel keeps the window and its text, OK drops it unsent.
TEST_F(SmsRoad, OkOnAWrittenMessageAsksBeforeItIsDropped) {
  ASSERT_NE(OpenSms(), nullptr) << handheld_.log();
  ASSERT_NE(Compose(u"Draft", u"0171111"), nullptr) << handheld_.log();
  for (const char16_t* answer : {u"Cancel", u"OK"}) {
    ASSERT_TRUE(shelltest::tapTitleOk());
    ASSERT_TRUE(hdk::testing::answerMessageBox(u"Current message will be lost.", answer)) << handheld_.log();
    if (answer == std::u16string_view(u"Cancel")) {
      ASSERT_NE(MainProgramFixture::findWindow(u"Dialog", u"New Message"), nullptr);
    }
  }
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"New Message") == nullptr; }));
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
