// The SMS options in the running main program against the simulated modem:
// a broadcast channel added on the cell-broadcast page reaches the modem's
// subscription, and a page the network broadcasts on it shows in the list,
// its view and the ticker; the Sending page fills the service centres, and
// the centre made current there is the one the next message goes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "SmsHandheld.h"
#include "win32/prsht.h"
#include "win32/tabctrl.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using smstest::SmsHandheld;
using smstest::Child;
using smstest::Compose;
using smstest::ItemCount;
using smstest::SimCentreKnown;
using smstest::tapShownMenuBar;
using smstest::TapSend;
using smstest::tapTitleOk;

constexpr int kSendingPage = 1;
constexpr int kCbPage = 5;
// The broadcast view's date of arrival, which follows the handheld's clock.
constexpr RECT kCbViewDate{50, 62, 240, 82};

class SmsOptionsRoad : public SmsHandheld {
 protected:
  // The options sheet, opened from the main window's Tools menu.
  HWND OpenOptions(HWND main) {
    if (!smstest::ChooseFromTools(1, 2)) return nullptr;  // Tools > Options
    HWND sheet = nullptr;
    waitUntil([&] { return (sheet = MainProgramFixture::findWindow(u"PropertySheet", u"SMS")) != nullptr; });
    return sheet;
  }

  // A visible window of the class anywhere below `top` (pages are children
  // of the sheet, their controls children of the page).
  static HWND Below(HWND top, const std::u16string& className, const std::u16string* text = nullptr) {
    std::map<uint32_t, hdk::user::WindowRecord> all;
    for (auto& [handle, record] : hdk::user::SharedWindows::all()) all.emplace(handle, record);
    const auto topHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(top));
    for (const auto& [handle, record] : all) {
      if (record.className != className || !(record.style & WS_VISIBLE) || (text && record.title != *text)) continue;
      for (uint32_t up = record.parent; up != 0;) {
        if (up == topHandle) return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
        auto parent = all.find(up);
        up = parent == all.end() ? 0 : parent->second.parent;
      }
    }
    return nullptr;
  }

  static bool TapButton(HWND top, const std::u16string& text) {
    HWND button = nullptr;
    return waitUntil([&] { return (button = Below(top, u"Button", &text)) != nullptr; }) && MainProgramFixture::tap(button);
  }

  static bool Checked(HWND top, const std::u16string& text) {
    HWND button = Below(top, u"Button", &text);
    return button && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  // The sheet's row of tabs as the screen shows it: the row's x range left
  // of its arrows, the row (a pixel line just inside the tabs' outer edge)
  // and the screen's pixels.
  struct TabRow {
    int left = 0, arrows = 0, right = 0, y = 0;
    int tapY = 0;  // the middle of the row
    std::vector<uint32_t> screen;
    uint32_t at(int x) const { return screen[static_cast<size_t>(y * 240 + x)] & 0xFFFFFF; }
  };

  static uint32_t ScreenColour(int index) {
    const COLORREF colour = GetSysColor(index);
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  }

  static bool ReadTabRow(HWND sheet, TabRow& row) {
    HWND tabs = Below(sheet, u"SysTabControl32");
    RECT place{};
    if (!tabs || !MainProgramFixture::findWindow(u"SysTabControl32", u"", &place)) return false;
    const bool bottom = GetWindowLongW(tabs, GWL_STYLE) & TCS_BOTTOM;
    row.left = place.left;
    row.right = place.right;
    row.arrows = place.right - 2 * GetSystemMetrics(SM_CXHSCROLL);
    row.y = bottom ? place.bottom - 2 : place.top + 1;
    row.tapY = bottom ? place.bottom - 8 : place.top + 8;
    row.screen = shelltest::screenPixels();
    return row.screen.size() == 240u * 320u;
  }

  // The whole tabs shown, left to right, as their x ranges between their
  // frames; a tab cut by the arrows is not one of them.
  static std::vector<std::pair<int, int>> WholeTabs(const TabRow& row) {
    const uint32_t frame = ScreenColour(COLOR_WINDOWFRAME);
    std::vector<std::pair<int, int>> tabs;
    for (int x = row.left; x < row.arrows; ++x) {
      if (row.at(x) != frame) continue;
      int end = x + 1;
      while (end < row.arrows && row.at(end) != frame) ++end;
      // A tab's right frame stands before the arrows' own.
      if (end - x > 2 && end < row.arrows) tabs.emplace_back(x, end);
      x = end - 1;
    }
    return tabs;
  }

  // Whether the row's right arrow shows it can scroll no further (grey).
  static bool RowAtItsEnd(const TabRow& row) {
    const uint32_t grey = ScreenColour(COLOR_GRAYTEXT);
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    TabRow middle = row;
    for (int dy = -8; dy <= 8; ++dy) {
      middle.y = row.tapY + dy;
      if (middle.y < 0 || middle.y >= 320) continue;
      for (int x = row.arrows + arrow; x < row.right; ++x) {
        if (middle.at(x) == grey) return true;
      }
    }
    return false;
  }

  // The tab of page `page` chosen as a person does: with `toTheEnd` the
  // row's right arrow is tapped until it greys, and the last whole tab is
  // tapped; otherwise the `page`th whole tab from the left.
  static bool TapTab(HWND sheet, int page, bool toTheEnd) {
    HWND tabs = Below(sheet, u"SysTabControl32");
    TabRow row;
    if (!tabs || !ReadTabRow(sheet, row)) return false;
    if (toTheEnd) {
      if (!waitUntil([&] {
            if (ReadTabRow(sheet, row) && RowAtItsEnd(row)) return true;
            MainProgramFixture::tapAt(row.right - GetSystemMetrics(SM_CXHSCROLL) / 2, row.tapY);
            return false;
          })) {
        return false;
      }
    }
    std::vector<std::pair<int, int>> shown = WholeTabs(row);
    const size_t which = toTheEnd ? shown.size() - 1 : static_cast<size_t>(page);
    if (shown.empty() || which >= shown.size()) return false;
    const int x = (shown[which].first + shown[which].second) / 2;
    return MainProgramFixture::tapAt(x, row.tapY) &&
           waitUntil([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == page; });
  }

  // The visible window titled `title` that holds an edit: the add-channel
  // window or the message view (the page carries the same title).
  static HWND WithEdit(const std::u16string& title) {
    std::map<uint32_t, hdk::user::WindowRecord> all;
    for (auto& [handle, record] : hdk::user::SharedWindows::all()) all.emplace(handle, record);
    for (const auto& [handle, record] : all) {
      if (record.className != u"Edit" || !(record.style & WS_VISIBLE)) continue;
      auto parent = all.find(record.parent);
      if (parent != all.end() && parent->second.title == title && (parent->second.style & WS_VISIBLE)) {
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(record.parent));
      }
    }
    return nullptr;
  }

  static HWND WaitWithEdit(const std::u16string& title) {
    HWND window = nullptr;
    waitUntil([&] { return (window = WithEdit(title)) != nullptr; });
    return window;
  }

  // Taps the edit, types, and waits until the edit holds as many more
  // characters.
  static bool TypeInto(HWND edit, const std::u16string& text) {
    const LRESULT before = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    return MainProgramFixture::tap(edit) && MainProgramFixture::type(text) && waitUntil([&] {
             return SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0) == before + static_cast<LRESULT>(text.size());
           });
  }

  bool Subscribed(int channel) {
    return handheld_.modem()->withModem(
        [channel](hdk::sim::Modem& modem) { return static_cast<bool>(modem.core().messages.cbIds[static_cast<size_t>(channel)]); });
  }
};

TEST_F(SmsOptionsRoad, ABroadcastOnAnAddedChannelShowsInTheListTheViewAndTheTicker) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  HWND sheet = OpenOptions(main);
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  // The last of the six tabs, past the row's end: its arrows scroll it in.
  ASSERT_TRUE(TapTab(sheet, kCbPage, true)) << handheld_.log();
  // The lists show once the library has answered the subscription query.
  ASSERT_TRUE(waitUntil([&] { return Below(sheet, u"ListBox") != nullptr; })) << handheld_.log();
  if (!Checked(sheet, u"Message ticker scrolls")) {
    ASSERT_TRUE(TapButton(sheet, u"Message ticker scrolls"));
  }
  ASSERT_TRUE(TapButton(sheet, u"vertically"));
  ASSERT_TRUE(waitUntil([&] { return Checked(sheet, u"vertically"); }));
  EXPECT_TRUE(shelltest::screenMatches(SMS_GOLDEN_DIR, "sms-cb-settings.png")) << "see " << ACTUAL_DIR;

  // Channel, Add: a 12-digit number is refused and adds nothing; 50 is added.
  int refusals = 0;
  for (const std::u16string typed : {u"123456789012", u"50"}) {
    ASSERT_TRUE(smstest::ChooseFromMenuBar(20, 0, 2));  // Channel > Add
    HWND add = WaitWithEdit(u"Cell Broadcast");
    ASSERT_NE(add, nullptr) << handheld_.log();
    HWND channelEdit = Below(add, u"Edit");
    ASSERT_NE(channelEdit, nullptr);
    ASSERT_TRUE(TypeInto(channelEdit, typed));
    ASSERT_TRUE(tapTitleOk(add));
    if (refusals++ == 0) {
      EXPECT_TRUE(hdk::testing::answerMessageBox(u"A channel number is 0 to 999.", u"OK")) << handheld_.log();
    }
    ASSERT_TRUE(waitUntil([] { return WithEdit(u"Cell Broadcast") == nullptr; }));
  }
  // One channel is listed (its number is checked at the modem below).
  EXPECT_TRUE(waitUntil([&] {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      HWND list = reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
      if (record.className == u"ListBox" && (record.style & WS_VISIBLE) && SendMessageW(list, LB_GETCOUNT, 0, 0) == 1) {
        return true;
      }
    }
    return false;
  })) << handheld_.log();

  // OK: the page is left and the subscription goes to the modem.
  ASSERT_TRUE(tapTitleOk(sheet));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"PropertySheet", u"SMS") == nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return Subscribed(50); })) << handheld_.log();
  EXPECT_FALSE(Subscribed(51));

  handheld_.modem()->withModem(
      [](hdk::sim::Modem& modem) { modem.broadcastPage(1, 50, 1, 1, 1, "  Storm warning for the coast "); });
  ASSERT_TRUE(smstest::ShowFolder(main, 2));  // Cellbroadcast
  HWND list = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    list = Child(main, u"SysListView32");
    return list && ItemCount(list) == 1;
  })) << handheld_.log();
  // The ticker shows at the foot of the window: wait for its still phase.
  // Its line holds the time of arrival, whose four digits are left out: how
  // many of their pixels differ from the picture's depends on the time of day.
  const std::string ticker = std::string(SMS_GOLDEN_DIR) + "/sms-cb-ticker.png";
  const std::vector<RECT> arrivalTime{RECT{28, 279, 68, 293}};
  EXPECT_TRUE(waitUntil([&] { return shelltest::screenShows(ticker, arrivalTime); }))
      << shelltest::screenMatches(SMS_GOLDEN_DIR, "sms-cb-ticker.png") << " see " << ACTUAL_DIR;

  // A tap on the row opens the view with the message trimmed.
  RECT place{};
  ASSERT_NE(Child(main, u"SysListView32", &place), nullptr);
  ASSERT_TRUE(MainProgramFixture::tapAt(place.left + 100, place.top + 30));
  HWND view = WaitWithEdit(u"Cell Broadcast");
  ASSERT_NE(view, nullptr) << handheld_.log();
  // The edit's text lives in the handheld's process: its length tells.
  HWND text = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (text = Below(view, u"Edit")) != nullptr; }));
  EXPECT_EQ(SendMessageW(text, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(std::u16string(u"Storm warning for the coast").size()));
  const std::u16string channel = u"50";
  EXPECT_NE(Below(view, u"Static", &channel), nullptr);
  // The title strip in bold on the button face with its line along the
  // foot, the fields below it; the date of arrival left out.
  EXPECT_TRUE(smstest::LooksLike("sms-cb-view.png", kCbViewDate)) << "see " << ACTUAL_DIR;
  ASSERT_TRUE(tapTitleOk(view));
  EXPECT_TRUE(waitUntil([] { return WithEdit(u"Cell Broadcast") == nullptr; }));
}

// The library saves the voice mailbox number it reads from the SIM at about
// the time the centre is chosen here; the page keeps the choice all the same.
TEST_F(SmsOptionsRoad, TheSendingPageRestoresTheCentresAndTheCurrentCentreCarriesTheNextMessage) {
  HWND main = OpenSms();
  ASSERT_NE(main, nullptr) << handheld_.log();
  ASSERT_TRUE(SimCentreKnown());
  HWND sheet = OpenOptions(main);
  ASSERT_NE(sheet, nullptr) << handheld_.log();
  ASSERT_TRUE(TapTab(sheet, kSendingPage, false)) << handheld_.log();
  // First show: the SIM's entry and the shipped centres, the SIM's chosen.
  HWND centres = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    centres = Below(sheet, u"ComboBox");
    return centres && SendMessageW(centres, CB_GETCOUNT, 0, 0) > 1;
  })) << handheld_.log();
  const LRESULT shipped = SendMessageW(centres, CB_GETCOUNT, 0, 0);
  EXPECT_EQ(SendMessageW(centres, CB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(shelltest::screenMatches(SMS_GOLDEN_DIR, "sms-options-sending.png")) << "see " << ACTUAL_DIR;

  // The Service Center dialog lists the same entries; its OK without a
  // tapped row leaves the current centre alone.
  ASSERT_TRUE(tapShownMenuBar(20));  // Service Centers
  HWND list = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (list = MainProgramFixture::findWindow(u"Dialog", u"Service Center")) != nullptr; }))
      << handheld_.log();
  HWND rows = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (rows = Below(list, u"SysListView32")) != nullptr && ItemCount(rows) == shipped; }));
  ASSERT_TRUE(tapTitleOk(list));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Service Center") == nullptr; }));
  // The page fills its list again once the dialog has ended; a choice made
  // before that would be undone. The sheet takes input again only then.
  ASSERT_TRUE(waitUntil([&] { return IsWindowEnabled(sheet) != FALSE; }));
  SendMessageW(sheet, WM_NULL, 0, 0);

  // The first shipped centre chosen, and GPRS preferred: the sheet's OK
  // hands both to the library.
  ASSERT_NE(SendMessageW(centres, CB_SETCURSEL, 1, 0), CB_ERR);
  ASSERT_TRUE(TapButton(sheet, u"Prefer GPRS"));
  ASSERT_TRUE(waitUntil([&] { return Checked(sheet, u"Prefer GPRS"); }));
  ASSERT_TRUE(tapTitleOk(sheet));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"PropertySheet", u"SMS") == nullptr; }));
  EXPECT_TRUE(waitUntil([&] {
    return handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().network.smsService; }) == 2;
  })) << handheld_.log();

  ASSERT_NE(Compose(u"Via Andorra", u"0171111"), nullptr) << handheld_.log();
  ASSERT_TRUE(TapSend());
  ASSERT_TRUE(waitUntil([&] { return Sent().size() == 1; })) << handheld_.log();
  EXPECT_EQ(handheld_.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().messages.sca; }),
            "+376301004");
}

}  // namespace
