// The SIM's toolkit on the phone: its menu opened from the Tools menu, items
// picked, texts confirmed and inputs typed by taps and keys, each answer
// reaching the simulated SIM as the modem's terminal response or menu
// selection.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "hdk/Input.h"
#include "hdk/SoundLog.h"
#include "modem/Modem.h"
#include "tests/PhoneTestSupport.h"
#include "SharedWindows.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/sound.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using namespace voicetest;

class SimToolkit : public ::testing::Test {
 protected:
  // The SIM announces a proactive command with the lines its fetch answers.
  void Announce(int type, std::vector<std::string> lines) {
    handheld_.modem()->withModem(
        [&](hdk::sim::Modem& modem) { modem.toolkitCommand(type, std::move(lines)); });
  }

  size_t AnswerCount() {
    return handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().toolkit.answers.size(); });
  }

  // Waits until the modem has received `answer` (+STCR, +STMS or +STEV, as
  // sent) after the ones seen before.
  ::testing::AssertionResult SimReceived(const std::string& answer) {
    std::vector<std::string> all;
    const bool received = waitUntil([&] {
      all = handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().toolkit.answers; });
      for (size_t i = seen_; i < all.size(); ++i) {
        if (all[i] == answer) {
          seen_ = i + 1;
          return true;
        }
      }
      return false;
    });
    if (received) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << "the SIM received:";
    for (const std::string& line : all) failure << " [" << line << "]";
    return failure;
  }

  // The phone in front with its idle screen, the SIM told that the idle
  // screen shows (commands of normal priority are shown only then) and its
  // menu set up.
  void OpenPhoneWithSimMenu() {
    ASSERT_TRUE(OpenSimplePhone(handheld_)) << handheld_.log();
    // A SIM starts its toolkit once the phone has told it what it can show.
    ASSERT_TRUE(waitUntil([&] {
      return !handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().toolkit.profile; }).empty();
    }));
    Announce(0x05, {"+STGC: 05,05"});
    ASSERT_TRUE(SimReceived("+STEV=05")) << handheld_.log();
    Announce(0x25, {"+STGC: 25,3,0,0,0,\"SIM Services\"", "+STGC: 1,\"News\"", "+STGC: 2,\"Banking\"",
                    "+STGC: 5,\"Games\""});
    ASSERT_TRUE(SimReceived("+STCR=25,0")) << handheld_.log();
  }

  // Tools on the menu bar, then the SIM's menu: the first entry.
  static bool OpenSimMenuFromTools() {
    RECT menu{};
    return MainProgramFixture::tapMenuBar(12) &&
           waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu, WS_VISIBLE) != nullptr; }) &&
           MainProgramFixture::tapAt(menu.left + 20, menu.top + 6);
  }

  // The phone with the SIM's menu, the menu opened and its item `index` (of
  // three) tapped: the SIM is told of `selection`.
  void ChooseFromSimMenu(int index, const std::string& selection) {
    ASSERT_NO_FATAL_FAILURE(OpenPhoneWithSimMenu());
    ASSERT_TRUE(OpenSimMenuFromTools()) << handheld_.log();
    ASSERT_TRUE(ShowsMenu()) << handheld_.log();
    ASSERT_TRUE(TapItem(index, 3));
    ASSERT_TRUE(SimReceived(selection)) << handheld_.log();
  }

  // Taps the menu bar's first button: the answer buttons shown come in the
  // order OK, Back, Help, Yes, No, Accept, Reject.
  static bool TapFirstAnswer() { return MainProgramFixture::tapMenuBar(12); }

  // The toolkit's item list holding `count` items, waited for.
  static HWND Items(int count, RECT* place = nullptr) {
    HWND list = nullptr;
    waitUntil([&] {
      list = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", place, WS_CHILD | WS_VISIBLE);
      return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == count;
    });
    return list;
  }

  // Taps item `index` of the list: rows are the list's large font high, and
  // two pixels more.
  static bool TapItem(int index, int count) {
    RECT place{};
    if (!Items(count, &place)) return false;
    LOGFONTW font{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfHeight += font.lfHeight / 4;
    HFONT large = CreateFontIndirectW(&font);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, large);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(large);
    const int row = metrics.tmHeight + 2;
    return MainProgramFixture::tapAt(place.left + 20, place.top + row * index + row / 2);
  }

  // What the toolkit dialog shows: its item list, its read-only boxes (a
  // title, a prompt or a text) and its editable ones (an input).
  struct Screen {
    bool shown = false;
    bool enabled = false;
    bool list = false;
    int readOnly = 0;
    int editable = 0;
  };
  static Screen ToolkitScreen() {
    Screen screen;
    std::map<uint32_t, hdk::user::WindowRecord> windows;
    for (auto& [handle, record] : hdk::user::SharedWindows::all()) windows.emplace(handle, record);
    for (const auto& [handle, record] : windows) {
      if ((record.style & (WS_VISIBLE | WS_CHILD)) != (WS_VISIBLE | WS_CHILD)) continue;
      auto dialog = windows.find(record.parent);
      if (dialog == windows.end() || dialog->second.className != u"Dialog" ||
          (dialog->second.style & (WS_VISIBLE | WS_CHILD)) != (WS_VISIBLE | WS_CHILD)) {
        continue;
      }
      screen.shown = true;
      screen.enabled = !(dialog->second.style & WS_DISABLED);
      if (record.className == WC_LISTVIEWW) screen.list = true;
      if (record.className == u"Edit") ++((record.style & ES_READONLY) ? screen.readOnly : screen.editable);
    }
    return screen;
  }
  // The dialog filled for a menu, a text or an input, and ready for an answer.
  static bool ShowsMenu() {
    return waitUntil([] {
      const Screen s = ToolkitScreen();
      return s.enabled && s.list && s.readOnly == 1 && s.editable == 0;
    });
  }
  static bool ShowsText() {
    return waitUntil([] {
      const Screen s = ToolkitScreen();
      return s.enabled && !s.list && s.readOnly == 1 && s.editable == 0;
    });
  }
  static bool ShowsInput() {
    return waitUntil([] {
      const Screen s = ToolkitScreen();
      return s.enabled && !s.list && s.readOnly == 1 && s.editable == 1;
    });
  }
  // The phone view back in front, the toolkit dialog gone.
  static bool PhoneViewBack() {
    return SimpleView() != nullptr && waitUntil([] { return !ToolkitScreen().shown; });
  }

  MainProgramFixture handheld_{ChanmuxModem::unlockedSim(), WithVoiceModule()};
  size_t seen_ = 0;
};

TEST_F(SimToolkit, AMenuItemTappedAndASubMenuItemChosenByKeysReachTheSim) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneWithSimMenu());
  ASSERT_TRUE(OpenSimMenuFromTools()) << handheld_.log();
  ASSERT_TRUE(ShowsMenu()) << handheld_.log();
  ASSERT_NE(Items(3), nullptr);
  EXPECT_TRUE(shelltest::screenMatches(TOOLKIT_GOLDEN_DIR, "toolkit-menu.png")) << "see " << ACTUAL_DIR;

  // "Banking" is the main menu's item 2.
  ASSERT_TRUE(TapItem(1, 3));
  ASSERT_TRUE(SimReceived("+STMS=2,0")) << handheld_.log();
  Announce(0x24, {"+STGC: 24,2,0,0,\"Banking\"", "+STGC: 7,\"Balance\"", "+STGC: 8,\"Transfer\""});
  ASSERT_TRUE(ShowsMenu());
  ASSERT_NE(Items(2), nullptr);
  // The list has the focus: down to the second item, and Enter.
  for (UINT key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    ASSERT_TRUE(hdk::input::key(key, true) && hdk::input::key(key, false));
  }
  ASSERT_TRUE(SimReceived("+STCR=24,0,8")) << handheld_.log();

  // A text to confirm, then the end of the session.
  Announce(0x21, {"+STGC: 21,0,\"Transfer done\",0,1"});
  ASSERT_TRUE(ShowsText()) << handheld_.log();
  // One line: a third of the free height down and of the free width in.
  EXPECT_TRUE(shelltest::screenMatches(TOOLKIT_GOLDEN_DIR, "toolkit-text.png")) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(TapFirstAnswer());
  ASSERT_TRUE(SimReceived("+STCR=21,0")) << handheld_.log();
  handheld_.modem()->withModem([](hdk::sim::Modem& modem) { modem.toolkitNotice("+STC: 81"); });
  ASSERT_TRUE(PhoneViewBack()) << handheld_.log();

  // Back from the main menu leaves the toolkit.
  ASSERT_TRUE(OpenSimMenuFromTools()) << handheld_.log();
  ASSERT_TRUE(ShowsMenu()) << handheld_.log();
  ASSERT_TRUE(TapFirstAnswer());
  EXPECT_TRUE(PhoneViewBack()) << handheld_.log();
}

TEST_F(SimToolkit, InputIsFilteredCheckedForItsLengthAndSentOnOneLine) {
  ASSERT_NO_FATAL_FAILURE(ChooseFromSimMenu(1, "+STMS=2,0"));

  // Digits only, 4 to 8 of them: a letter goes at once with a beep.
  Announce(0x23, {"+STGC: 23,0,\"Account PIN\",1,1,0,4,8"});
  ASSERT_TRUE(ShowsInput()) << handheld_.log();
  hdk::sound::clearPlayedSounds();
  ASSERT_TRUE(MainProgramFixture::type(u"12a3"));
  ASSERT_TRUE(waitUntil([] {
    for (const auto& sound : hdk::sound::playedSounds()) {
      if (sound.kind == hdk::sound::PlayedSound::Beep && sound.flags == MB_ICONASTERISK) return true;
    }
    return false;
  }));
  // Three digits are too few: the SIM gets nothing.
  const size_t before = AnswerCount();
  ASSERT_TRUE(TapFirstAnswer());
  ASSERT_TRUE(hdk::testing::answerMessageBox(
      u"You have entered 3 characters but your SIM card expects at least 4 characters.", u"OK"))
      << handheld_.log();
  ASSERT_TRUE(MainProgramFixture::type(u"4"));
  ASSERT_TRUE(TapFirstAnswer());
  ASSERT_TRUE(SimReceived("+STCR=23,0,4,\"1234\"")) << handheld_.log();
  EXPECT_EQ(AnswerCount(), before + 1);

  // A text of two lines goes as one, the break a space.
  Announce(0x23, {"+STGC: 23,0,\"Your name\",4,1,0,1,20"});
  ASSERT_TRUE(ShowsInput()) << handheld_.log();
  ASSERT_TRUE(MainProgramFixture::type(u"12\r34"));
  ASSERT_TRUE(TapFirstAnswer());
  EXPECT_TRUE(SimReceived("+STCR=23,0,4,\"12 34\"")) << handheld_.log();
}

TEST_F(SimToolkit, AKeyPressedForTheSimsKeyRequestIsItsAnswer) {
  ASSERT_NO_FATAL_FAILURE(ChooseFromSimMenu(2, "+STMS=5,0"));

  // A digit asked for: the question shows as a text, a letter is passed
  // over and the digit typed goes to the SIM, once.
  Announce(0x22, {"+STGC: 22,0,\"Pick a level (1-9)\",0,0"});
  ASSERT_TRUE(ShowsText()) << handheld_.log();
  const size_t before = AnswerCount();
  ASSERT_TRUE(MainProgramFixture::type(u"x7"));
  ASSERT_TRUE(SimReceived("+STCR=22,0,4,\"7\"")) << handheld_.log();
  ASSERT_TRUE(MainProgramFixture::type(u"8"));
  // The next command shows: the second key was met by the disabled dialog.
  Announce(0x21, {"+STGC: 21,0,\"Level 7\",0,1"});
  ASSERT_TRUE(ShowsText()) << handheld_.log();
  EXPECT_EQ(AnswerCount(), before + 1);
}

// An input the SIM wants hidden (a PIN) is typed into a one-line box that
// shows no digits; "+" is no digit of a hidden input and goes at once.
TEST_F(SimToolkit, AHiddenInputIsTypedUnseenAndSentAsTyped) {
  ASSERT_NO_FATAL_FAILURE(ChooseFromSimMenu(1, "+STMS=2,0"));

  Announce(0x23, {"+STGC: 23,0,\"Account PIN\",1,0,0,4,8"});
  ASSERT_TRUE(ShowsInput()) << handheld_.log();
  HWND box = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      const DWORD shown = WS_VISIBLE | WS_CHILD;
      if (record.className == u"Edit" && (record.style & shown) == shown && !(record.style & ES_READONLY)) {
        box = reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
        return (record.style & ES_PASSWORD) != 0 && !(record.style & ES_MULTILINE);
      }
    }
    return false;
  })) << "the input is not a hidden one-line box";
  ASSERT_TRUE(MainProgramFixture::type(u"12+34"));
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(box, WM_GETTEXTLENGTH, 0, 0) == 4; }));
  ASSERT_TRUE(TapFirstAnswer());
  EXPECT_TRUE(SimReceived("+STCR=23,0,4,\"1234\"")) << handheld_.log();
}

}  // namespace
