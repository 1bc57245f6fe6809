// The SIM phone-book sheet in the running main program over the simulated
// modem: the entries the SIM holds are read and listed, one is edited, one
// cleared and one added, and "Save" writes them to the SIM; a SIM lost while
// the sheet reads leaves the handheld taking input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhoneBookHandheld.h"
#include "PhoneBookIds.h"
#include "ScriptedMessageBoxes.h"
#include "ServiceId.h"
#include "OutlookApp.h"
#include "StatusStripMenu.h"
#include "modem/Modem.h"

namespace {

using composestandin::kOpenService;
using pbtest::PhoneBookHandheld;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr char16_t kSheet[] = u"PropertySheet";
constexpr char16_t kSheetTitle[] = u"SIM PhoneBook";
constexpr char16_t kEditor[] = u"PhoneBook";
constexpr char16_t kSimList[] = u"SIM entries";
constexpr char16_t kOverwrite[] = u"The contents of your SIM card will be overwritten.";
constexpr int kSimToOutlookTab = 0;
constexpr int kOutlookToSimTab = 1;
constexpr int kSimListTab = 2;

hdk::sim::ModemSettings smallSim() {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.phoneBookCapacity = 8;
  return settings;
}

void fillSim(PhoneBookHandheld& pb) {
  pb.handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    hdk::sim::PhoneBook& book = modem.core().sim.book("SM");
    book.write(1, {"+15550111", 145, "Anne"});
    book.write(2, {"5550122", 129, "Bob"});
    book.write(4, {"+15550144", 145, "Carl"});
  });
}

// Location `index` of the simulated SIM's phone book as "text|number".
std::string stored(PhoneBookHandheld& pb, int index) {
  return pb.handheld.modem()->withModem([index](hdk::sim::Modem& modem) {
    const hdk::sim::PhoneBookEntry* entry = modem.core().sim.book("SM").at(index);
    return entry == nullptr ? std::string("|") : entry->text + "|" + entry->number;
  });
}

// The stand-in's answer to a request: its last line that starts with `prefix`.
std::string ask(PhoneBookHandheld& pb, UINT request, WPARAM parameter, const std::string& prefix) {
  const std::string line = "standin: " + prefix;
  const int before = pb.handheld.logCount(line);
  if (!pb.post(request, parameter) || !pb.handheld.logShows(line, before + 1)) return {};
  const std::string text = pb.log();
  const size_t last = text.rfind(line);
  return text.substr(last + line.size(), text.find('\n', last) - last - line.size());
}

// Waits until position `position` of the library's SIM folder holds "name|number".
bool libraryHolds(PhoneBookHandheld& pb, int position, const std::string& entry) {
  const std::string prefix = "sim entry " + std::to_string(position) + " = ";
  return waitUntil([&] { return ask(pb, composestandin::kReportSimEntry, position, prefix) == entry; });
}

bool tapTab(PhoneBookHandheld& pb, int tab) {
  return waitUntil([&] { return ask(pb, composestandin::kTapTab, tab, "tab") == " tapped"; });
}

// Taps a command of the bar in front once the button shows.
bool tapCommandShown(PhoneBookHandheld& pb, int command) {
  return waitUntil([&] {
    const std::string answer = ask(pb, composestandin::kTapCommand, command, "");
    return answer.rfind("tapped", 0) == 0;
  });
}

// Opens the SIM sheet on its list page, once the library knows the SIM.
bool openSimList(PhoneBookHandheld& pb) {
  if (!pb.reached(composestandin::kSimPhoneBookReady)) return false;
  if (!pb.post(kOpenService, GSM::cSimPhoneBook) || pb.window(kSheet, kSheetTitle) == nullptr) return false;
  return tapTab(pb, kSimListTab) && pb.window(u"SysListView32", kSimList) != nullptr;
}

// Rows are the dialog font's height and two pixels: about 15.
bool tapRow(PhoneBookHandheld& pb, int row) {
  RECT list{};
  if (pb.window(u"SysListView32", kSimList, &list) == nullptr) return false;
  return PhoneBookHandheld::tapListItem(list, row, 15);
}

// Taps the `index`th edit of the window in front from the top, at its right
// end, and types over what it holds.
bool retype(size_t index, const std::u16string& text) {
  const auto edits = PhoneBookHandheld::places(u"Edit", u"");
  if (edits.size() <= index) return false;
  const RECT& place = edits[index];
  return MainProgramFixture::tapAt(place.right - 3, (place.top + place.bottom) / 2) &&
         MainProgramFixture::type(std::u16string(20, u'\b') + text);
}

// The entry editor for row `row`: opened with a tap, its index checked.
bool editRow(PhoneBookHandheld& pb, int row) {
  return tapRow(pb, row) && pb.window(u"Dialog", kEditor) != nullptr &&
         pb.controlShows(IDC_SIM_ENTRY_INDEX, std::to_string(row + 1));
}

bool progressShows() { return !PhoneBookHandheld::places(u"msctls_progress32", u"").empty(); }

// No live window holds the pen.
bool inputIsFree() { return !shelltest::penHeld(); }

TEST(SimPhoneBookSheet, TheSimsEntriesAreListedEditedAndWrittenBack) {
  PhoneBookHandheld pb(smallSim());
  fillSim(pb);
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(openSimList(pb)) << pb.log();

  ASSERT_TRUE(tapCommandShown(pb, ID_SIM_LOAD)) << pb.log();
  ASSERT_TRUE(libraryHolds(pb, 3, "Carl|+15550144")) << pb.log();
  EXPECT_TRUE(libraryHolds(pb, 0, "Anne|+15550111"));
  EXPECT_TRUE(libraryHolds(pb, 2, "|"));
  ASSERT_TRUE(waitUntil([] { return !progressShows(); }));
  EXPECT_TRUE(shelltest::screenMatches(PHONEBOOK_GOLDEN_DIR, "sim-list.png")) << "see " << ACTUAL_DIR;

  // Edited: Bob's name. The edits from the top: name, number, index.
  ASSERT_TRUE(editRow(pb, 1)) << pb.log();
  ASSERT_TRUE(retype(0, u"Bobby"));
  ASSERT_TRUE(pb.tap(u"Button", u"OK"));
  ASSERT_TRUE(libraryHolds(pb, 1, "Bobby|5550122")) << pb.log();
  // Cleared: Carl's number emptied.
  ASSERT_TRUE(pb.gone(u"Dialog", kEditor));
  ASSERT_TRUE(editRow(pb, 3)) << pb.log();
  ASSERT_TRUE(retype(1, u""));
  ASSERT_TRUE(pb.tap(u"Button", u"OK"));
  ASSERT_TRUE(libraryHolds(pb, 3, "|")) << pb.log();
  // Added: a free position given a name and a number.
  ASSERT_TRUE(pb.gone(u"Dialog", kEditor));
  ASSERT_TRUE(editRow(pb, 5)) << pb.log();
  ASSERT_TRUE(retype(0, u"Dora"));
  ASSERT_TRUE(retype(1, u"+15550155"));
  ASSERT_TRUE(pb.tap(u"Button", u"OK"));
  ASSERT_TRUE(libraryHolds(pb, 5, "Dora|+15550155")) << pb.log();

  // "Save" asks before it overwrites the SIM.
  ASSERT_TRUE(pb.gone(u"Dialog", kEditor));
  ASSERT_TRUE(tapCommandShown(pb, ID_SIM_SAVE)) << pb.log();
  ASSERT_TRUE(hdk::testing::answerMessageBox(kOverwrite, u"Yes")) << pb.log();
  EXPECT_TRUE(waitUntil([&] { return stored(pb, 6) == "Dora|+15550155"; })) << pb.log();
  EXPECT_EQ(stored(pb, 2), "Bobby|5550122");
  EXPECT_EQ(stored(pb, 4), "|");
  EXPECT_EQ(stored(pb, 1), "Anne|+15550111");
  EXPECT_TRUE(waitUntil([] { return !progressShows(); }));
}

// The progress window holds the pen while a job runs; a job that ends
// because the SIM went must give it back.
TEST(SimPhoneBookSheet, ASimTakenOutDuringTheReadLeavesTheInputFree) {
  hdk::sim::ModemSettings settings = smallSim();
  settings.phoneBookReadDelay = hdk::sim::Milliseconds(1500);
  PhoneBookHandheld pb(settings);
  fillSim(pb);
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(openSimList(pb)) << pb.log();
  ASSERT_TRUE(tapCommandShown(pb, ID_SIM_LOAD)) << pb.log();
  // The progress bar exists a moment before its window takes the pen.
  ASSERT_TRUE(waitUntil(progressShows)) << pb.log();
  EXPECT_TRUE(waitUntil([] { return !inputIsFree(); })) << pb.log();

  pb.handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.removeSim(); });
  EXPECT_TRUE(waitUntil([] { return !progressShows(); })) << pb.log();
  EXPECT_TRUE(waitUntil(inputIsFree)) << pb.log();
}

// The sheet closed while "Load" reads (the main program closing it, as its
// end would): the job's progress window goes with it and the pen is free.
TEST(SimPhoneBookSheet, TheSheetClosedDuringTheReadLeavesTheInputFree) {
  hdk::sim::ModemSettings settings = smallSim();
  settings.phoneBookReadDelay = hdk::sim::Milliseconds(1500);
  PhoneBookHandheld pb(settings);
  fillSim(pb);
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(openSimList(pb)) << pb.log();
  ASSERT_TRUE(tapCommandShown(pb, ID_SIM_LOAD)) << pb.log();
  // The progress bar exists a moment before its window takes the pen.
  ASSERT_TRUE(waitUntil(progressShows)) << pb.log();
  EXPECT_TRUE(waitUntil([] { return !inputIsFree(); })) << pb.log();

  HWND sheet = pb.window(kSheet, kSheetTitle);
  ASSERT_NE(sheet, nullptr);
  // The program's own close, not a person's: the progress window holds the
  // pen meanwhile.
  ASSERT_TRUE(PostMessageW(sheet, WM_COMMAND, IDOK, 0));
  EXPECT_TRUE(pb.gone(kSheet, kSheetTitle)) << pb.log();
  EXPECT_TRUE(waitUntil([] { return !progressShows(); })) << pb.log();
  EXPECT_TRUE(waitUntil(inputIsFree)) << pb.log();
}

// A contact of the handheld's store as the SIM-to-Outlook copy leaves it.
struct StoredContact {
  std::u16string surname;
  std::u16string home;
  bool inFriends = false;
};

// The store's contacts that have a home number, with whether they are in
// the category "Friends".
std::vector<StoredContact> contactsWithAHomeNumber() {
  using namespace hdk::pim;
  std::vector<StoredContact> found;
  auto store = Store::current();
  if (!store) return found;
  int friends = -1;
  if (auto categories = store->view(Store::kCategoriesDatabase, 0)) {
    for (int i = 0; i < categories->size(); ++i) {
      const PropertyList& properties = categories->at(i).properties;
      const Property* name = findProperty(properties, CategoryProperty::kName);
      const Property* index = findProperty(properties, CategoryProperty::kIndex);
      if (name != nullptr && index != nullptr && name->asText() == u"Friends") friends = index->asInteger();
    }
  }
  auto contacts = store->view(Store::kContactsDatabase, 0);
  for (int i = 0; contacts && i < contacts->size(); ++i) {
    const PropertyList& properties = contacts->at(i).properties;
    const Property* home = findProperty(properties, ContactProperty::kHome);
    if (home == nullptr) continue;
    StoredContact contact;
    contact.home = home->asText();
    if (const Property* surname = findProperty(properties, ContactProperty::kSurname)) contact.surname = surname->asText();
    if (const Property* bits = findProperty(properties, ContactProperty::kCategories); bits != nullptr && friends >= 0) {
      const auto byte = static_cast<size_t>(friends / 8);
      contact.inFriends = byte < bits->data.size() && (bits->data[byte] & (1u << (friends % 8))) != 0;
    }
    found.push_back(contact);
  }
  return found;
}

// Ten contacts go to the SIM on the Outlook-to-SIM page, one moved onto an
// occupied place (the two change places) and one renamed in the editor; the
// SIM then holds names it can store: a quote, which would end the AT
// parameter, is left out and a long name is cut to the SIM's 14 characters.
// The SIM's entries come back into the category "Friends" on the
// SIM-to-Outlook page, as home numbers.
TEST(SimPhoneBookSheet, ContactsGoToTheSimAndComeBackIntoACategory) {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.phoneBookCapacity = 12;
  PhoneBookHandheld pb(settings);
  const char16_t* names[] = {u"Adams", u"Baker", u"Clark",  u"Davis", u"Evans", u"Fox", u"Green",
                             u"Montgomery-Wolfenstein", u"O\"Neil", u"Young"};
  for (int i = 0; i < 10; ++i) {
    const std::u16string mobile = u"+155502" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"0";
    ASSERT_TRUE(pb.save({.last = names[i], .mobile = mobile.c_str(), .categories = i < 2 ? u"Friends" : nullptr}));
  }
  ASSERT_TRUE(pb.start()) << pb.log();
  ASSERT_TRUE(pb.reached(composestandin::kSimPhoneBookReady)) << pb.log();
  ASSERT_TRUE(pb.post(kOpenService, GSM::cSimPhoneBook));
  ASSERT_NE(pb.window(kSheet, kSheetTitle), nullptr) << pb.log();
  ASSERT_TRUE(tapTab(pb, kOutlookToSimTab)) << pb.log();
  RECT list{};
  ASSERT_NE(pb.window(u"SysListView32", u"SIM entries for Outlook", &list), nullptr);

  // Adams moved to place 2, where Baker stands: they change places.
  ASSERT_TRUE(PhoneBookHandheld::tapListItem(list, 0, 15));
  ASSERT_NE(pb.window(u"Dialog", kEditor), nullptr) << pb.log();
  ASSERT_TRUE(pb.controlShows(IDC_SIM_ENTRY_INDEX, "1")) << pb.log();
  ASSERT_TRUE(retype(2, u"2"));
  ASSERT_TRUE(pb.tap(u"Button", u"OK"));
  ASSERT_TRUE(pb.gone(u"Dialog", kEditor));
  // Clark renamed: the typed quotes are refused, the name stops at 14.
  ASSERT_TRUE(PhoneBookHandheld::tapListItem(list, 2, 15));
  ASSERT_NE(pb.window(u"Dialog", kEditor), nullptr) << pb.log();
  ASSERT_TRUE(pb.controlShows(IDC_SIM_ENTRY_INDEX, "3")) << pb.log();
  ASSERT_TRUE(retype(0, u"Bartholomew \"Bart\" Jones"));
  ASSERT_TRUE(pb.tap(u"Button", u"OK"));
  ASSERT_TRUE(pb.gone(u"Dialog", kEditor));

  // "Copy" asks before it overwrites the SIM.
  ASSERT_TRUE(pb.tap(u"Button", u"Copy"));
  ASSERT_TRUE(hdk::testing::answerMessageBox(kOverwrite, u"Yes")) << pb.log();
  ASSERT_TRUE(hdk::testing::answerMessageBox(u"Copying Pocket Outlook contacts to SIM card was successful.", u"OK"))
      << pb.log();
  const char* expected[] = {"Baker (m)|+15550210", "Adams (m)|+15550200", "Bartholomew Ba|+15550220",
                            "Davis (m)|+15550230", "Evans (m)|+15550240", "Fox (m)|+15550250",
                            "Green (m)|+15550260", "Montgomery-Wol|+15550270", "ONeil (m)|+15550280",
                            "Young (m)|+15550290"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(stored(pb, i + 1), expected[i]) << i + 1;
  EXPECT_EQ(stored(pb, 11), "|");
  EXPECT_TRUE(inputIsFree());

  // Back into Outlook: the category "Friends", the home numbers.
  ASSERT_TRUE(tapTab(pb, kSimToOutlookTab)) << pb.log();
  ASSERT_TRUE(waitUntil([] { return PhoneBookHandheld::places(u"ComboBox", u"").size() == 2; }));
  const auto combos = PhoneBookHandheld::places(u"ComboBox", u"");
  ASSERT_TRUE(PhoneBookHandheld::stepCombo(combos[0], 2));  // "None", "Friends"
  ASSERT_TRUE(pb.controlShows(IDC_SIM_CATEGORY, "1")) << pb.log();
  ASSERT_TRUE(PhoneBookHandheld::stepCombo(combos[1], 6));  // the kinds in order: home is the sixth
  ASSERT_TRUE(pb.controlShows(IDC_FIELD, "5")) << pb.log();
  ASSERT_TRUE(waitUntil([] { return PhoneBookHandheld::enabled(u"Button", u"Copy"); }));
  ASSERT_TRUE(pb.tap(u"Button", u"Copy"));
  ASSERT_TRUE(hdk::testing::answerMessageBox(u"Copying SIM entries to Pocket Outlook was successful.", u"OK"))
      << pb.log();
  std::vector<StoredContact> copied;
  ASSERT_TRUE(waitUntil([&] { return (copied = contactsWithAHomeNumber()).size() == 10; }));
  for (int i = 0; i < 10; ++i) {
    const std::string entry = expected[i];
    const std::string number = entry.substr(entry.find('|') + 1);
    const auto match = std::find_if(copied.begin(), copied.end(), [&](const StoredContact& c) {
      return std::string(c.home.begin(), c.home.end()) == number;
    });
    ASSERT_NE(match, copied.end()) << number;
    EXPECT_TRUE(match->inFriends) << number;
    // The kind's label is taken off the SIM's text.
    const std::string name = entry.substr(0, entry.find(" (m)") < entry.find('|') ? entry.find(" (m)") : entry.find('|'));
    EXPECT_EQ(std::string(match->surname.begin(), match->surname.end()).substr(0, name.size()), name) << number;
  }
  EXPECT_TRUE(inputIsFree());
}

}  // namespace
