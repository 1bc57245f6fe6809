// The phone-book module in the running main program over the simulated
// modem: the contact browser calls a contact found by its name (one saved
// while the window is open among them), the compose window's chooser and the
// contact picker return what the person chose.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "PhoneBookHandheld.h"
#include "ScriptedMessageBoxes.h"
#include "PhoneBookIds.h"
#include "ServiceId.h"
#include "hdk/Input.h"
#include "win32/commctrl.h"

namespace {

using composestandin::kChooseRecipients;
using composestandin::kOpenService;
using composestandin::kPickContact;
using pbtest::PhoneBookHandheld;

constexpr char16_t kDialog[] = u"Dialog";
constexpr char16_t kPhoneBook[] = u"Divuva Duzerevar";
constexpr char16_t kListView[] = u"SysListView32";

// Taps the first row of a list found by its text.
bool tapFirstRow(PhoneBookHandheld& pb, const std::u16string& list) {
  RECT place{};
  if (pb.window(kListView, list, &place) == nullptr) return false;
  return shelltest::MainProgramFixture::tapAt(place.left + 40, place.top + 6);
}

bool typeIntoSearch(PhoneBookHandheld& pb, const std::u16string& text) {
  return pb.tap(u"Edit", u"") && shelltest::MainProgramFixture::type(text);
}

TEST(PhoneBookBrowser, AContactSavedWhileTheWindowIsOpenIsFoundAndCalled) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.save({u"Brown", u"Anne", u"+15550111"}));
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cPhoneBook));
  ASSERT_NE(pb.window(kDialog, kPhoneBook), nullptr) << pb.log();
  EXPECT_TRUE(shelltest::screenMatches(PHONEBOOK_GOLDEN_DIR, "contact-browser.png")) << "see " << ACTUAL_DIR;

  // Saved by the desktop's synchronisation while the window shows.
  ASSERT_TRUE(pb.save({u"Dunn", u"Cecil", u"+15550133"}));
  ASSERT_TRUE(typeIntoSearch(pb, u"Dun"));
  ASSERT_TRUE(tapFirstRow(pb, u"Contact list"));
  ASSERT_TRUE(pb.tapCommand(ID_CALL)) << pb.log();

  EXPECT_TRUE(shelltest::waitUntil([&] {
    const auto numbers = pb.dialledNumbers();
    return std::find(numbers.begin(), numbers.end(), "+15550133") != numbers.end();
  })) << pb.log();
  // "Call" ends the window.
  EXPECT_TRUE(pb.gone(kDialog, kPhoneBook));
}

// "Display contact" of a row's held menu shows the contact's card with its
// name and numbers; the title bar's OK takes the person back to the list.
TEST(PhoneBookBrowser, DisplayContactShowsTheContactsCard) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.save({u"Carter", u"Bob", u"+15550122", u"+15550999"}));
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cPhoneBook));
  ASSERT_NE(pb.window(kDialog, kPhoneBook), nullptr) << pb.log();
  RECT list{};
  ASSERT_NE(pb.window(kListView, u"Contact list", &list), nullptr);
  // The pen held on the first row until its menu shows.
  const POINT row{list.left + 40, list.top + 6};
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Down, row));
  const bool menuShown = shelltest::waitUntil(
      [] { return shelltest::MainProgramFixture::findWindow(u"PopupMenu", u"", nullptr, WS_VISIBLE) != nullptr; });
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Up, row));
  ASSERT_TRUE(menuShown) << pb.log();
  ASSERT_TRUE(shelltest::tapPopupItem(0, 2, 0, 1));

  ASSERT_NE(pb.window(u"ContactCard", u"Contacts"), nullptr) << pb.log();
  for (const char16_t* line : {u"Carter, Bob", u"+15550122", u"+15550999"}) {
    EXPECT_NE(shelltest::MainProgramFixture::findWindow(u"Static", line), nullptr)
        << std::string(line, line + std::char_traits<char16_t>::length(line));
  }
  ASSERT_TRUE(shelltest::tapTitleOk());
  EXPECT_TRUE(pb.gone(u"ContactCard", u"Contacts"));
  EXPECT_NE(pb.window(kDialog, kPhoneBook), nullptr);
}

TEST(PhoneBookChooser, TheComposeWindowGetsTheChosenContactsWhenTheChooserCloses) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.save({u"Brown", u"Anne", u"+15550111"}));
  ASSERT_TRUE(pb.save({u"Carter", u"Bob", u"+15550122", u"+15550999"}));
  ASSERT_TRUE(pb.save({u"Nobody", u"Norma"}));
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.post(kChooseRecipients));
  ASSERT_NE(pb.window(kDialog, kPhoneBook), nullptr) << pb.log();

  ASSERT_TRUE(typeIntoSearch(pb, u"Car"));
  ASSERT_TRUE(tapFirstRow(pb, u"Contact list"));
  // A contact without a number is refused with its message.
  ASSERT_TRUE(typeIntoSearch(pb, u"\b\b\bNob"));
  ASSERT_TRUE(tapFirstRow(pb, u"Contact list"));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Cannot select a contact without a phone number.", u"OK")) << pb.log();
  ASSERT_TRUE(shelltest::tapTitleOk());

  EXPECT_TRUE(pb.logShows("standin: recipients Carter, Bob=+15550122")) << pb.log();
  EXPECT_TRUE(pb.gone(kDialog, kPhoneBook));
}

TEST(PhoneBookPicker, TheFirstContactTappedEndsThePickerAndReachesThePickingWindow) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.save({u"Brown", u"Anne", u"+15550111"}));
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.post(kPickContact));
  ASSERT_NE(pb.window(kDialog, u"Pick a contact"), nullptr) << pb.log();
  // Only the browser shows: the selection list is hidden.
  EXPECT_EQ(shelltest::MainProgramFixture::findWindow(kListView, u"Selection list"), nullptr);
  ASSERT_TRUE(tapFirstRow(pb, u"Contact list"));
  EXPECT_TRUE(pb.logShows("standin: picked Brown, Anne=+15550111")) << pb.log();
  EXPECT_TRUE(pb.gone(kDialog, u"Pick a contact"));
}

// The alphabet bar: a button tapped again steps through its letters ("#"
// for a name that does not start with a letter), another starts at its
// first. The category button narrows the browser to the category chosen.
TEST(PhoneBookBrowser, TheAlphabetBarJumpsByLetterAndACategoryNarrowsTheList) {
  PhoneBookHandheld pb;
  ASSERT_TRUE(pb.save({u"Adams", u"Amy", u"+15550101"}));
  ASSERT_TRUE(pb.save({u"Brown", u"Anne", u"+15550111"}));
  ASSERT_TRUE(pb.save({u"Carter", u"Bob", u"+15550122", nullptr, u"Work"}));
  ASSERT_TRUE(pb.save({u"Dunn", u"Cecil", u"+15550133"}));
  ASSERT_TRUE(pb.save({u"3M", u"Service", u"+15550144"}));
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cPhoneBook));
  ASSERT_NE(pb.window(kDialog, kPhoneBook), nullptr) << pb.log();
  HWND browser = pb.window(kListView, u"Contact list");
  ASSERT_NE(browser, nullptr);
  auto selected = [&] { return static_cast<int>(SendMessageW(browser, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); };

  // Rows: 3M, Adams, Brown, Carter, Dunn.
  const std::pair<const char16_t*, int> taps[] = {
      {u"cde", 3}, {u"cde", 4}, {u"#ab", 0}, {u"#ab", 1}, {u"#ab", 2}, {u"cde", 3},
  };
  for (const auto& [button, row] : taps) {
    ASSERT_TRUE(pb.tap(u"Button", button));
    EXPECT_TRUE(shelltest::waitUntil([&] { return selected() == row; }, std::chrono::seconds(10)))
        << std::string(button, button + 3) << " gave row " << selected();
  }

  ASSERT_TRUE(pb.tap(u"Button", u"All folders"));
  RECT dialog{};
  ASSERT_NE(pb.window(kDialog, u"Category selection", &dialog), nullptr) << pb.log();
  // Its one category, "Work", on the list's first row.
  ASSERT_TRUE(shelltest::MainProgramFixture::tapAt(dialog.left + 40, dialog.top + 6));
  ASSERT_TRUE(pb.tap(u"Button", u"Select"));
  EXPECT_TRUE(pb.gone(kDialog, u"Category selection"));
  EXPECT_NE(pb.window(u"Button", u"Work"), nullptr);
  EXPECT_TRUE(shelltest::waitUntil([&] { return SendMessageW(browser, LVM_GETITEMCOUNT, 0, 0) == 1; }))
      << SendMessageW(browser, LVM_GETITEMCOUNT, 0, 0) << " rows";
}

}  // namespace
