// The voice settings in the running main program against the simulated
// modem: opened from the Tools menu by taps, pages changed as a person
// changes them, and what reaches the modem, the preferences file and the
// speaker when the sheet goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <tuple>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "Folders.h"
#include "PhoneTestSupport.h"
#include "Preferences.h"
#include "ScreenTaps.h"
#include "SharedWindows.h"
#include "StoredPreferences.h"
#include "VoiceRecord.h"
#include "hdk/CePath.h"
#include "hdk/Input.h"
#include "hdk/Shell.h"
#include "hdk/SoundLog.h"
#include "hdk/TitleBar.h"
#include "modem/Modem.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"
#include "win32/prsht.h"
#include "win32/sound.h"
#include "win32/tabctrl.h"

namespace {

using hdk::sound::PlayedSound;
using shelltest::allWindows;
using shelltest::below;
using shelltest::handleOf;
using shelltest::MainProgramFixture;
using shelltest::placeOf;
using shelltest::shownBelow;
using shelltest::tapShownMenuBar;
using shelltest::tapTitleOk;
using shelltest::tapWindow;
using shelltest::typeInto;
using shelltest::waitBelow;
using shelltest::waitUntil;
using namespace voicetest;

constexpr int kRingerPage = 0;
constexpr int kAutoredialPage = 1;
constexpr int kVoicemailPage = 2;
constexpr int kSkinPage = 3;
constexpr int kSecurityPage = 4;
constexpr int kDialingPage = 5;
constexpr int kFavoritesPage = 6;
constexpr int kFrequenciesPage = 7;

// A quarter of a second at 8000 bytes a second (8 kHz, mono, 8 bits).
const std::string kQuarterSecond = std::string("RIFF\xf4\x07\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00", 24) +
                                   std::string("\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00", 12) +
                                   std::string("data\xd0\x07\x00\x00", 8) + std::string(2000, '\x80');

HWND Sheet() {
  HWND sheet = nullptr;
  waitUntil([&] {
    return (sheet = MainProgramFixture::findWindow(u"PropertySheet", u"Voice", nullptr, WS_CHILD)) != nullptr;
  });
  return sheet;
}

// Tools on the menu bar, then its first item, "Voice Settings".
HWND OpenSettings() {
  if (!tapShownMenuBar(12)) return nullptr;
  RECT menu{};
  if (!waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu) != nullptr; })) return nullptr;
  if (!MainProgramFixture::tapAt(menu.left + 30, menu.top + 8)) return nullptr;
  return Sheet();
}

// Runs `measure` on a screen context with the system font selected.
template <typename Measure>
void WithSystemFont(Measure measure) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  measure(dc);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

// The tabs' widths as the tab control measures them: the text in the system
// font with 6 pixels each side, at least 24.
std::vector<int> TabWidths() {
  static const char16_t* const kTabs[] = {u"Ringer",   u"Autoredial", u"Voicemail", u"Skin",
                                          u"Security", u"Dialing",    u"Favorites", u"Frequencies"};
  std::vector<int> widths;
  WithSystemFont([&](HDC dc) {
    for (const char16_t* text : kTabs) {
      SIZE extent{};
      GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &extent);
      widths.push_back(std::max(24, static_cast<int>(extent.cx) + 12));
    }
  });
  return widths;
}

// The page's tab tapped, as a person reaches it: the row is scrolled back to
// its start with the left arrow, then on with the right one until the tab
// shows whole, and the tab is tapped. The arrows sit at the row's right end
// when the tabs do not fit.
// The tabs where the sheet ends: at the bottom of the desktop left free by
// the input panel (one pixel past it, or cut there), which the page shown
// may have raised or lowered; the phone window follows it, then the sheet.
bool TabsSettled(HWND tabs, RECT& strip) {
  return waitUntil([&] {
    const int bottom = static_cast<int>(hdk::shell::visibleDesktop().bottom);
    return placeOf(tabs, strip) && (strip.bottom == bottom || strip.bottom == bottom + 1);
  });
}

bool ShowPage(HWND sheet, int page) {
  HWND tabs = waitBelow(sheet, WC_TABCONTROLW);
  RECT strip{};
  if (!tabs || !TabsSettled(tabs, strip)) return false;
  const std::vector<int> widths = TabWidths();
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int width = static_cast<int>(strip.right - strip.left);
  const bool scrolls = std::accumulate(widths.begin(), widths.end(), 0) > width;
  const int shown = scrolls ? width - 2 * arrow : width;
  int first = 0;
  while (std::accumulate(widths.begin() + first, widths.begin() + page + 1, 0) > shown && first < page) ++first;
  const int y = static_cast<int>(strip.bottom) - 6;
  if (scrolls) {
    for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
      if (!MainProgramFixture::tapAt(static_cast<int>(strip.right) - 2 * arrow + arrow / 2, y)) return false;
    }
    for (int i = 0; i < first; ++i) {
      if (!MainProgramFixture::tapAt(static_cast<int>(strip.right) - arrow + arrow / 2, y)) return false;
    }
  }
  const int left = std::accumulate(widths.begin() + first, widths.begin() + page, 0);
  if (!MainProgramFixture::tapAt(static_cast<int>(strip.left) + left + widths[static_cast<size_t>(page)] / 2, y)) {
    return false;
  }
  return waitUntil([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == page; }) && TabsSettled(tabs, strip);
}

bool TapText(HWND top, const std::u16string& className, const std::u16string& text) {
  HWND control = waitBelow(top, className, &text);
  return control && tapWindow(control);
}

bool Checked(HWND top, const std::u16string& text) {
  HWND button = below(top, u"Button", &text);
  return button && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The n-th shown control of the class below `top`, top to bottom.
HWND ControlAt(HWND top, const std::u16string& className, int n) {
  const shelltest::Windows all = allWindows();
  std::vector<std::pair<int, HWND>> controls;
  for (const auto& [handle, record] : all) {
    if (record.className == className && shownBelow(all, record, top)) {
      controls.emplace_back(record.rect[1], handleOf(handle));
    }
  }
  std::sort(controls.begin(), controls.end());
  return n < static_cast<int>(controls.size()) ? controls[static_cast<size_t>(n)].second : nullptr;
}

HWND EditAt(HWND top, int n) { return ControlAt(top, u"Edit", n); }

LRESULT TextLength(HWND window) { return SendMessageW(window, WM_GETTEXTLENGTH, 0, 0); }

bool Key(UINT key) { return hdk::input::key(key, true) && hdk::input::key(key, false); }

bool DropDownShown() { return MainProgramFixture::findWindow(u"ComboLBox", u"") != nullptr; }

// The next entry of a drop-down list, as the keys choose it once the list
// has the focus: a tap opens the list, a second closes it again, each
// waited for before the next input.
bool ChooseNext(HWND combo) {
  return combo && tapWindow(combo) && waitUntil(DropDownShown) && tapWindow(combo) &&
         waitUntil([] { return !DropDownShown(); }) && Key(VK_DOWN);
}

bool PreferencesHold(const std::u16string& text, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
  hdk::ResolvedPath file;
  hdk::resolveCePath(GetFilePath(FILE_PREFERENCES), file);
  const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  return waitUntil([&] {
    std::ifstream in(file.host, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(bytes) != std::string::npos;
  }, bound);
}

// On the Favorites page: New on the menu bar opens the editor, and OK
// stores the pair typed into it.
bool AddFavorite(const std::u16string& name, const std::u16string& number) {
  HWND editor = nullptr;
  return tapShownMenuBar(12) &&
         waitUntil([&] { return (editor = MainProgramFixture::findWindow(u"Dialog", u"Edit")) != nullptr; }) &&
         typeInto(EditAt(editor, 0), name, static_cast<LRESULT>(name.size())) &&
         typeInto(EditAt(editor, 1), number, static_cast<LRESULT>(number.size())) && tapTitleOk() &&
         waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Edit") == nullptr; });
}

// The settings opened on the Favorites page: its list, or null.
HWND OpenFavoritesPage() {
  HWND sheet = OpenSettings();
  return sheet && ShowPage(sheet, kFavoritesPage) ? waitBelow(sheet, WC_LISTVIEWW) : nullptr;
}

// The Autoredial page shown, auto-redial turned on and `retries` typed in
// place of the page's number: the retries edit, or null.
HWND AutoredialOnWithRetries(HWND sheet, const std::u16string& retries) {
  HWND edit = nullptr;
  const bool done = ShowPage(sheet, kAutoredialPage) && TapText(sheet, u"Button", u"Auto redial on busy") &&
                    waitUntil([&] { return (edit = EditAt(sheet, 0)) != nullptr && IsWindowEnabled(edit); }) &&
                    typeInto(edit, u"\b", 0) && MainProgramFixture::type(retries);
  return done ? edit : nullptr;
}

class VoiceSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ring sounds in \Windows for the Ringer page.
    const auto windows = handheld_.devicePath() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    for (const char* name : {"Alarm1.wav", "Chime.wav", "Ring.Old.wav"}) {
      std::ofstream(windows / name, std::ios::binary) << kQuarterSecond;
    }
    ASSERT_TRUE(OpenSimplePhone(handheld_)) << handheld_.log();
  }

  bool Modem(const std::function<bool(hdk::sim::Modem&)>& check) {
    return waitUntil([&] { return handheld_.modem()->withModem(check); });
  }

  MainProgramFixture handheld_{ChanmuxModem::unlockedSim(), WithVoiceModule()};
};

TEST_F(VoiceSettings, PagesChangedInTheSheetReachTheModemAndThePreferencesWhenItCloses) {
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  // The first opening shows the Ringer page with the sounds of \Windows,
  // the file names cut at their first dot.
  const std::u16string once = u"Indicate call only once";
  ASSERT_NE(waitBelow(sheet, u"Button", &once), nullptr);
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "settings-ringer.png")) << "see " << ACTUAL_DIR;

  ASSERT_TRUE(ShowPage(sheet, kDialingPage));
  ASSERT_TRUE(TapText(sheet, u"Button", u"Make anonymous calls"));
  ASSERT_TRUE(waitUntil([&] { return Checked(sheet, u"Make anonymous calls"); }));

  // "5" emptied, then 1, 15 and 150, which becomes 99.
  HWND retries = AutoredialOnWithRetries(sheet, u"150");
  ASSERT_NE(retries, nullptr);
  EXPECT_TRUE(waitUntil([&] { return TextLength(retries) == 2; }));

  ASSERT_TRUE(ShowPage(sheet, kVoicemailPage));
  HWND mailbox = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (mailbox = EditAt(sheet, 0)) != nullptr && mailbox != retries; }));
  // The number the SIM holds ("+15550123") is read by the library once the
  // SIM is ready and replaces the stored one whenever it lands, under load
  // even after the sheet has closed: it is waited for on the page, and the
  // new number typed after it.
  ASSERT_TRUE(waitUntil([&] { return TextLength(mailbox) == 9; })) << handheld_.log();
  ASSERT_TRUE(typeInto(mailbox, u"+4917012345", 20));

  ASSERT_TRUE(ShowPage(sheet, kFrequenciesPage));
  ASSERT_TRUE(TapText(sheet, u"Button", u"900/1900 MHz (Europe, U.S.)"));
  // The pen is up again (the radio took it) before OK is tapped.
  ASSERT_TRUE(waitUntil([&] { return Checked(sheet, u"900/1900 MHz (Europe, U.S.)"); }));

  // OK goes back to the phone: the pages store, the band goes to the
  // modem and the preferences to their file.
  ASSERT_TRUE(tapTitleOk());
  ASSERT_TRUE(SimpleView()) << handheld_.log();
  EXPECT_TRUE(Modem([](hdk::sim::Modem& modem) { return modem.core().network.band == 5; })) << handheld_.log();
  EXPECT_TRUE(PreferencesHold(u"+4917012345"));

  // Anonymous calls: the next call withholds the number.
  ASSERT_TRUE(TapSkinKeys(u"5551234S"));
  ASSERT_TRUE(ModemHasCall(handheld_, "5551234", -1)) << handheld_.log();
  const hdk::sim::Call call = ModemCalls(handheld_).front();
  EXPECT_TRUE(call.numberHidden);
  handheld_.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(call.index); });
  ASSERT_TRUE(ModemHasNoCall(handheld_));
}

TEST_F(VoiceSettings, EveryPageIsReachedByTappingItsTab) {
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  // What only each page shows: a control's class and text, or a list view
  // with its items (the five skins; no favourites yet).
  struct Shown {
    int page;
    std::u16string className;
    std::u16string text;
    LRESULT items = -1;
  };
  const Shown pages[] = {
      {kFrequenciesPage, u"Button", u"900/1800 MHz (Europe)"},
      {kRingerPage, u"Button", u"Indicate call only once"},
      {kSecurityPage, u"Static", u"Password:"},
      {kAutoredialPage, u"Button", u"Auto redial on busy"},
      {kFavoritesPage, WC_LISTVIEWW, u"", 0},
      {kVoicemailPage, u"Static", u"Mailbox:"},
      {kDialingPage, u"Button", u"Make anonymous calls"},
      {kSkinPage, WC_LISTVIEWW, u"", 5},
  };
  for (const Shown& shown : pages) {
    ASSERT_TRUE(ShowPage(sheet, shown.page)) << shown.page;
    if (shown.items >= 0) {
      EXPECT_TRUE(waitUntil([&] {
        HWND list = below(sheet, WC_LISTVIEWW);
        return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == shown.items;
      })) << shown.page;
    } else {
      EXPECT_NE(waitBelow(sheet, shown.className, &shown.text), nullptr) << shown.page;
    }
  }
}

// The help key on the sheet opens the help at the settings' own topic, and
// once the sheet is gone the phone's topic again.
TEST_F(VoiceSettings, TheHelpKeyOpensTheSettingsTopic) {
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  // The phone's window that holds the sheet, in front with the sheet's ok.
  const HWND phone = GetForegroundWindow();
  const auto helpKey = [] { return hdk::input::key(VK_HELP, true) && hdk::input::key(VK_HELP, false); };
  // The help's ok is tapped once the help is in front, and the sheet's once
  // the sheet is back in front: each is the title bar's ok only then.
  const auto helpInFront = [] {
    HWND help = nullptr;
    return waitUntil([&] { return (help = MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help")); })
               ? help
               : nullptr;
  };
  ASSERT_TRUE(helpKey());
  EXPECT_TRUE(handheld_.logShows("Help: shows VoiceSettings of \\Velmor Disk\\en\\Help\\hdx.htm")) << handheld_.log();
  ASSERT_TRUE(tapTitleOk(helpInFront()));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help") == nullptr; }));
  ASSERT_TRUE(tapTitleOk(phone));
  ASSERT_NE(SimpleView(), nullptr) << handheld_.log();
  ASSERT_TRUE(helpKey());
  EXPECT_TRUE(handheld_.logShows("Help: shows Voice of \\Velmor Disk\\en\\Help\\hdx.htm")) << handheld_.log();
  ASSERT_TRUE(tapTitleOk(helpInFront()));
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help") == nullptr; }));
}

TEST_F(VoiceSettings, TheSheetReopensOnThePageItWasLeftOn) {
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  ASSERT_TRUE(ShowPage(sheet, kFrequenciesPage));
  const std::u16string europe = u"900/1800 MHz (Europe)";
  // The band the modem reports is the one checked.
  ASSERT_TRUE(waitUntil([&] { return Checked(sheet, europe); }));
  ASSERT_TRUE(tapTitleOk());
  ASSERT_NE(SimpleView(), nullptr) << handheld_.log();
  sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  EXPECT_NE(waitBelow(sheet, u"Button", &europe), nullptr);
  const std::u16string once = u"Indicate call only once";
  EXPECT_EQ(below(sheet, u"Button", &once), nullptr);
}

TEST_F(VoiceSettings, TheRingerPreviewIsHeardAtTheSlidersVolume) {
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  ASSERT_TRUE(ShowPage(sheet, kRingerPage));
  HWND volume = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (volume = ControlAt(sheet, TRACKBAR_CLASSW, 0)) != nullptr; }));
  // A tap at the slider's left end: the volume goes down and the sound
  // plays to its end at the new volume.
  RECT place{};
  ASSERT_TRUE(placeOf(volume, place));
  hdk::sound::clearPlayedSounds();
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 2, (place.top + place.bottom) / 2));
  ASSERT_TRUE(waitUntil([&] { return !hdk::sound::playedSounds().empty(); }));
  const int position = static_cast<int>(SendMessageW(volume, TBM_GETPOS, 0, 0));
  ASSERT_LT(position, 50);
  const DWORD level = position <= 0 ? 0x0000 : position <= 20 ? 0x3333 : position <= 40 ? 0x6666 : 0x9999;
  const DWORD expected = level << 16 | level;
  EXPECT_EQ(hdk::sound::playedSounds().front().volume, expected);

  // Another sound chosen: it is played at the slider's volume too, to its
  // end, so that the old volume comes back only after it.
  hdk::sound::clearPlayedSounds();
  HWND sounds = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (sounds = ControlAt(sheet, u"ComboBox", 0)) != nullptr; }));
  ASSERT_TRUE(ChooseNext(sounds));
  ASSERT_TRUE(waitUntil([&] { return !hdk::sound::playedSounds().empty(); }));
  const PlayedSound preview = hdk::sound::playedSounds().front();
  EXPECT_EQ(preview.kind, PlayedSound::Sound);
  EXPECT_EQ(preview.volume, expected);
  EXPECT_EQ(preview.flags & SND_ASYNC, 0u);

  // Primary alert "None": no secondary alert and no repeat to choose.
  HWND primary = ControlAt(sheet, u"ComboBox", 1);
  HWND secondary = ControlAt(sheet, u"ComboBox", 2);
  const std::u16string once = u"Indicate call only once";
  HWND ringOnce = below(sheet, u"Button", &once);
  ASSERT_TRUE(primary && secondary && ringOnce);
  EXPECT_TRUE(IsWindowEnabled(secondary) && IsWindowEnabled(ringOnce));
  ASSERT_TRUE(ChooseNext(primary) && Key(VK_UP) && Key(VK_UP));
  EXPECT_TRUE(waitUntil([&] { return !IsWindowEnabled(secondary) && !IsWindowEnabled(ringOnce); }));
}

TEST_F(VoiceSettings, TheSecurityPageLocksAndChangesThePinOnTheSim) {
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  ASSERT_TRUE(ShowPage(sheet, kSecurityPage));
  // The SIM asks for no PIN at power-on: the PIN's lock is offered.
  const std::u16string enable = u"Enable", disable = u"Disable", accept = u"Accept";
  HWND enableButton = waitBelow(sheet, u"Button", &enable);
  ASSERT_NE(enableButton, nullptr) << handheld_.log();
  EXPECT_EQ(below(sheet, u"Button", &disable), nullptr);
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "settings-security.png")) << "see " << ACTUAL_DIR;

  // 4 to 8 digits are a password: Enable is enabled only for them.
  HWND old = EditAt(sheet, 0);
  ASSERT_NE(old, nullptr);
  for (const auto& [typed, length, enabled] : std::vector<std::tuple<std::u16string, LRESULT, bool>>{
           {u"123", 3, false}, {u"4", 4, true}, {u"5678", 8, true}, {u"9", 9, false}}) {
    // Typed on at the caret, which stays at the end.
    ASSERT_TRUE(length == 3 ? typeInto(old, typed, length)
                            : MainProgramFixture::type(typed) && waitUntil([&] { return TextLength(old) == length; }))
        << length;
    EXPECT_EQ(IsWindowEnabled(enableButton) != FALSE, enabled) << length;
  }
  ASSERT_TRUE(MainProgramFixture::type(std::u16string(9, u'\b')));
  ASSERT_TRUE(waitUntil([&] { return TextLength(old) == 0; }));

  // A wrong PIN is refused by the SIM, whose lock stays off; the page
  // empties the edits.
  ASSERT_TRUE(typeInto(old, u"0000", 4));
  ASSERT_TRUE(tapWindow(enableButton));
  ASSERT_TRUE(hdk::testing::answerMessageBox(u"Your password is incorrect", u"OK")) << handheld_.log();
  ASSERT_TRUE(waitUntil([&] { return TextLength(old) == 0; })) << handheld_.log();
  EXPECT_FALSE(handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().sim.pinLockEnabled(); }));

  // The right one enables it, and the page offers the change and Disable.
  ASSERT_TRUE(typeInto(old, u"1234", 4));
  ASSERT_TRUE(tapWindow(enableButton));
  EXPECT_TRUE(Modem([](hdk::sim::Modem& modem) { return modem.core().sim.pinLockEnabled(); })) << handheld_.log();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"The password is now enabled.", u"OK")) << handheld_.log();
  HWND disableButton = waitBelow(sheet, u"Button", &disable);
  HWND acceptButton = waitBelow(sheet, u"Button", &accept);
  ASSERT_NE(disableButton, nullptr) << handheld_.log();
  ASSERT_NE(acceptButton, nullptr);

  // A change whose confirmation differs is refused before the SIM hears of
  // it; retyped, the SIM takes the new PIN.
  ASSERT_TRUE(typeInto(old, u"1234", 4));
  ASSERT_TRUE(typeInto(EditAt(sheet, 1), u"4321", 4));
  ASSERT_TRUE(typeInto(EditAt(sheet, 2), u"4320", 4));
  ASSERT_TRUE(tapWindow(acceptButton));
  ASSERT_TRUE(hdk::testing::answerMessageBox(u"Confirm password is wrong.", u"OK")) << handheld_.log();
  ASSERT_TRUE(waitUntil([&] { return TextLength(EditAt(sheet, 2)) == 0; }));
  EXPECT_EQ(TextLength(old), 4);
  EXPECT_EQ(TextLength(EditAt(sheet, 1)), 4);
  ASSERT_TRUE(typeInto(EditAt(sheet, 2), u"4321", 4));
  ASSERT_TRUE(tapWindow(acceptButton));
  const std::u16string changed = u"Password has been changed.";
  EXPECT_NE(waitBelow(sheet, u"Static", &changed), nullptr) << handheld_.log();
  EXPECT_TRUE(
      handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().sim.checkPin("4321") == 0; }));

  // Disabled again with the new PIN.
  ASSERT_TRUE(typeInto(old, u"4321", 4));
  ASSERT_TRUE(tapWindow(disableButton));
  EXPECT_TRUE(Modem([](hdk::sim::Modem& modem) { return !modem.core().sim.pinLockEnabled(); })) << handheld_.log();
  EXPECT_NE(waitBelow(sheet, u"Button", &enable), nullptr);

  // PIN2 locks fixed dialling, which the library reads once the SIM is
  // found: off on this SIM, so its lock is offered, as the PIN's was.
  HWND facility = ControlAt(sheet, u"ComboBox", 0);
  ASSERT_TRUE(ChooseNext(facility));
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(facility, CB_GETCURSEL, 0, 0) == 1; }));
  EXPECT_NE(waitBelow(sheet, u"Button", &enable), nullptr) << handheld_.log();
  EXPECT_EQ(below(sheet, u"Button", &disable), nullptr);
}

TEST_F(VoiceSettings, ASkinChosenOnTheSkinPageShowsInTheSimpleView) {
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  ASSERT_TRUE(ShowPage(sheet, kSkinPage));
  HWND list = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    list = below(sheet, WC_LISTVIEWW);
    return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 5;
  })) << handheld_.log();
  // The skin in use (Grey) has the cursor: the keys move it on, and OK
  // takes the skin under it.
  const int grey = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  ASSERT_GE(grey, 0);
  RECT place{};
  ASSERT_TRUE(placeOf(list, place));
  // A tap on the list's empty part below its five rows: its foot lies
  // under the tab strip, which takes a tap there.
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 20, place.top + (place.bottom - place.top) * 3 / 4));
  ASSERT_TRUE(Key(grey == 0 ? VK_DOWN : VK_UP));
  ASSERT_TRUE(waitUntil([&] {
    return SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) != grey;
  }));
  ASSERT_TRUE(tapTitleOk());
  ASSERT_NE(SimpleView(), nullptr) << handheld_.log();
  // The simple view is painted with the skin after Grey in the list.
  EXPECT_TRUE(shelltest::screenMatches(VOICE_GOLDEN_DIR, "settings-skin-changed.png")) << "see " << ACTUAL_DIR;
}

TEST_F(VoiceSettings, FavoritesAreAddedThroughTheEditorAndADuplicateIsRefused) {
  HWND list = OpenFavoritesPage();
  ASSERT_NE(list, nullptr) << handheld_.log();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(AddFavorite(u"Bob", u"555777")) << handheld_.log();
    EXPECT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; })) << round;
  }
  // The second pair was the same: nothing is selected after it.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
}

// Auto-redial on with one retry, on a program clock five times real time:
// the delay of 120 s (the page's default) passes in 24 s, and a typed
// number keeps its 30 s (6 s) before it is dropped.
TEST(AutoRedial, ABusyNumberIsDialledAgainAfterTheDelayUntilTheRetriesAreSpent) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld, "5")) << handheld.log();
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld.log();
  HWND retries = AutoredialOnWithRetries(sheet, u"1");
  ASSERT_TRUE(retries && waitUntil([&] { return TextLength(retries) == 1; }));
  ASSERT_TRUE(tapTitleOk());
  ASSERT_TRUE(SimpleView()) << handheld.log();
  ASSERT_TRUE(ShowAdvancedView()) << handheld.log();

  ASSERT_TRUE(TypeAndCall(handheld, u"5551234", "5551234")) << handheld.log();
  ASSERT_TRUE(CallRowsListed(1));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.remoteBusy(); });
  ASSERT_TRUE(ModemHasNoCall(handheld));
  // The countdown row's amber picture in place of the call's, then the
  // attempt after the delay.
  EXPECT_TRUE(CallRowPictureIs(0, 0xC08000));
  ASSERT_TRUE(ModemHasCall(handheld, "5551234", -1)) << handheld.log();
  // Busy again: the one retry is spent, so the list empties.
  ASSERT_TRUE(CallRowsListed(1));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.remoteBusy(); });
  ASSERT_TRUE(ModemHasNoCall(handheld));
  EXPECT_TRUE(IdleScreenShown()) << handheld.log();
  EXPECT_TRUE(ModemCalls(handheld).empty());
}

// A SIM with a toolkit menu puts its entry at the head of the phone's Tools
// menu; the pages' own menus stay as they are.
TEST(VoiceSettingsWithSimMenu, TheVoicemailPagesEditMenuHoldsOnlyItsOwnItems) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  auto simAnswered = [&](const std::string& answer) {
    return waitUntil([&] {
      const auto answers =
          handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().toolkit.answers; });
      return std::find(answers.begin(), answers.end(), answer) != answers.end();
    });
  };
  ASSERT_TRUE(waitUntil([&] {
    return !handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().toolkit.profile; }).empty();
  }));
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.toolkitCommand(0x05, {"+STGC: 05,05"}); });
  ASSERT_TRUE(simAnswered("+STEV=05")) << handheld.log();
  handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    modem.toolkitCommand(0x25, {"+STGC: 25,3,0,0,0,\"SIM Services\"", "+STGC: 1,\"News\""});
  });
  ASSERT_TRUE(simAnswered("+STCR=25,0")) << handheld.log();

  // Tools: the SIM's entry, a separator, then Voice Settings and the rest.
  constexpr int kSeparator = 7;
  RECT tools{};
  int row = 0;
  ASSERT_TRUE(tapShownMenuBar(12));
  ASSERT_TRUE(waitUntil([&] {
    if (!MainProgramFixture::findWindow(u"PopupMenu", u"", &tools, WS_VISIBLE)) return false;
    row = (tools.bottom - tools.top - 2 - kSeparator) / 7;
    return tools.bottom - tools.top == 2 + 7 * row + kSeparator;
  })) << "no SIM entry in the Tools menu" << handheld.log();
  ASSERT_TRUE(MainProgramFixture::tapAt(tools.left + 30, tools.top + 1 + row + kSeparator + row / 2));
  HWND sheet = Sheet();
  ASSERT_NE(sheet, nullptr) << handheld.log();
  ASSERT_TRUE(ShowPage(sheet, kVoicemailPage));

  // Edit: Clear and Select All, nothing above them.
  ASSERT_TRUE(tapShownMenuBar(12));
  RECT edit{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &edit, WS_VISIBLE) != nullptr; }));
  EXPECT_EQ(edit.bottom - edit.top, 2 + 2 * row);
  ASSERT_TRUE(Key(VK_ESCAPE));
  ASSERT_TRUE(waitUntil([] { return !MainProgramFixture::findWindow(u"PopupMenu", u"", nullptr, WS_VISIBLE); }));
}

// A favourite added in the settings is offered by Speed dial, below
// Emergency and Voicemail, and dialled from there.
TEST_F(VoiceSettings, AFavouriteIsDialledFromSpeedDial) {
  HWND list = OpenFavoritesPage();
  ASSERT_NE(list, nullptr) << handheld_.log();
  ASSERT_TRUE(AddFavorite(u"Bob", u"555777")) << handheld_.log();
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }));
  ASSERT_TRUE(tapTitleOk());
  ASSERT_NE(SimpleView(), nullptr) << handheld_.log();
  ASSERT_TRUE(ShowAdvancedView()) << handheld_.log();

  // Emergency, Voicemail, a separator, Bob.
  ASSERT_TRUE(TapToolbarButton(2));
  ASSERT_TRUE(tapPopupItem(2, 3, 1, 1));
  EXPECT_TRUE(ModemHasCall(handheld_, "555777", -1)) << handheld_.log();
}

// Favourites stored before the program starts, as the module writes them:
// "Fav 00" to "Fav <count - 1>", numbers 5550100 upwards.
bool StoreFavorites(int count) {
  return shelltest::writeLibraryPreferences([count] {
    CVoicePreferences record;
    for (int i = 0; i < count; ++i) {
      CString name, number;
      name.Format(u"Fav %02d", i);
      number.Format(u"5550%d", 100 + i);
      if (record.m_favorites.Add(name, number) != i) return false;
    }
    CByteArchive sizing;
    record.WriteCurrent(sizing);
    std::vector<uint8_t> block(sizing.GetPosition());
    CByteArchive archive(block.data(), static_cast<uint32_t>(block.size()));
    record.WriteCurrent(archive);
    return GSM::Preferences::setPreferences(GSM::cService12, block.data(), static_cast<DWORD>(block.size())).isOk();
  });
}

// A full list refuses New; a favourite held and removed leaves the others in
// their order, and New opens the editor again.
TEST(VoiceSettingsFavorites, AFullListRefusesANewEntryUntilOneIsRemovedByTapAndHold) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim(), WithVoiceModule());
  ASSERT_TRUE(StoreFavorites(32));
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  HWND list = OpenFavoritesPage();
  ASSERT_NE(list, nullptr) << handheld.log();
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 32; })) << handheld.log();

  ASSERT_TRUE(tapShownMenuBar(12));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"No more Favorites entries can be added.", u"OK")) << handheld.log();
  EXPECT_EQ(MainProgramFixture::findWindow(u"Dialog", u"Edit"), nullptr);

  // The pen held on the second row ("Fav 01") until the menu comes: Remove,
  // Yes. Below the header, rows are a line of the list's font high and two
  // pixels more; the header four pixels more again.
  RECT place{};
  ASSERT_TRUE(placeOf(list, place));
  TEXTMETRICW metrics{};
  WithSystemFont([&](HDC dc) { GetTextMetricsW(dc, &metrics); });
  const int line = static_cast<int>(metrics.tmHeight);
  const POINT at{place.left + 40, place.top + 1 + (line + 6) + (line + 2) + (line + 2) / 2};
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Down, at));
  RECT menu{};
  const bool held =
      waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu, WS_VISIBLE) != nullptr; });
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Up, at));
  ASSERT_TRUE(held) << handheld.log();
  ASSERT_TRUE(tapPopupItem(0, 2));
  ASSERT_TRUE(hdk::testing::answerMessageBox(u"Do you want to delete this Favorites entry?", u"Yes"))
      << handheld.log();
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 31; })) << handheld.log();

  // Room again for one: New opens the editor.
  ASSERT_TRUE(AddFavorite(u"Zoe", u"555999")) << handheld.log();
  EXPECT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 32; }));

  // The phone closed stores the list: the held entry is the one gone.
  ASSERT_TRUE(tapTitleOk());
  ASSERT_NE(SimpleView(), nullptr) << handheld.log();
  ASSERT_TRUE(tapTitleOk());
  ASSERT_TRUE(PreferencesHold(u"Zoe")) << handheld.log();
  EXPECT_TRUE(PreferencesHold(u"Fav 00"));
  EXPECT_TRUE(PreferencesHold(u"Fav 31"));
  EXPECT_FALSE(PreferencesHold(u"Fav 01", std::chrono::seconds(0)));
}

// While a call lasts the band cannot change: the radios are greyed with the
// note beside them, and they come back when the call ends.
TEST_F(VoiceSettings, TheBandRadiosAreDisabledDuringACall) {
  ASSERT_TRUE(TapSkinKeys(u"5551234S"));
  ASSERT_TRUE(ModemHasCall(handheld_, "5551234", -1)) << handheld_.log();
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  ASSERT_TRUE(ShowPage(sheet, kFrequenciesPage));
  const std::u16string europe = u"900/1800 MHz (Europe)", us = u"900/1900 MHz (Europe, U.S.)";
  const std::u16string note =
      u"You are not allowed to change the frequency used by the phone because there is a connection in progress.";
  HWND radio = waitBelow(sheet, u"Button", &europe);
  ASSERT_NE(radio, nullptr);
  EXPECT_FALSE(IsWindowEnabled(radio));
  EXPECT_NE(waitBelow(sheet, u"Static", &note), nullptr);
  // A tap on the other radio changes nothing.
  ASSERT_TRUE(TapText(sheet, u"Button", us));
  EXPECT_FALSE(Checked(sheet, us));

  const hdk::sim::Call call = ModemCalls(handheld_).front();
  handheld_.modem()->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(call.index); });
  ASSERT_TRUE(ModemHasNoCall(handheld_));
  EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(radio) && below(sheet, u"Static", &note) == nullptr; }))
      << handheld_.log();
}

// A modem in GPRS class CG makes no calls: once the library knows the class,
// the phone button opens nothing but the reason.
TEST(VoiceSettingsGprsOnly, APhoneSetToGprsOnlyIsNotOpenedAgain) {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.gprsClasses = {"CG", "B", "CC"};
  shelltest::DiskContents disk = WithVoiceModule();
  disk.launcher = true;
  MainProgramFixture handheld(settings, disk);
  // Opened at the program's start, before the library has read the class.
  ASSERT_TRUE(OpenSimplePhone(handheld)) << handheld.log();
  // The Frequencies page shows the band the modem reports, which the
  // library takes in the same answer as the class.
  HWND sheet = OpenSettings();
  ASSERT_NE(sheet, nullptr) << handheld.log();
  ASSERT_TRUE(ShowPage(sheet, kFrequenciesPage));
  ASSERT_TRUE(waitUntil([&] { return Checked(sheet, u"900/1800 MHz (Europe)"); })) << handheld.log();
  ASSERT_TRUE(tapTitleOk());
  ASSERT_NE(SimpleView(), nullptr) << handheld.log();

  // The program's icon tapped again shows the launcher; its phone button
  // (the Grey skin's, 100 x 62 at (12, 64)) gives the reason.
  handheld.start();
  RECT launcher{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher) != nullptr; }))
      << handheld.log();
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar"); }));
  ASSERT_TRUE(MainProgramFixture::tapAt(launcher.left + 62, launcher.top + 95));
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"You can't make call when device is set to \"GPRS only\" (CG) mode.", u"OK"))
      << handheld.log();
  EXPECT_NE(GetForegroundWindow(), PhoneWindowOf(SimpleView()));
}

}  // namespace
