// The Start menu as a person uses it: the title bar's Start button, the
// Start Menu folder's shortcuts, the file explorer and Help. The shell's
// Start menu runs on a thread of its own, as in the shell's process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "HandheldDriver.h"
#include "SharedWindows.h"
#include "WindowManager.h"
#include "RealTimeWait.h"
#include "TempDevice.h"
#include "hdk/Device.h"
#include "hdk/DrawLog.h"
#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"
#include "win32/dialogs.h"
#include "win32/kernel.h"
#include "win32/shellapi.h"

#ifndef WM_HELP
#define WM_HELP 0x0053
#endif

namespace hdk::testing {
namespace {

namespace fs = std::filesystem;

std::string startedWith() {
  std::ifstream in(deviceDirectory() / "started.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StartMenuTest : public ::testing::Test {
 protected:
  StartMenuTest() {
    fs::create_directories(deviceDirectory() / "fs" / "Windows" / "Start Menu");
    fs::create_directories(deviceDirectory() / "fs" / "Velmor Disk" / "en");
    fs::copy_file(SHELL_PEER_PATH, deviceDirectory() / "fs" / "Windows" / "peer.exe");
    fs::copy_file(SHELL_PEER_PATH, deviceDirectory() / "fs" / "Velmor Disk" / "Diagnostic.exe");
    std::ofstream(deviceDirectory() / "fs" / "Velmor Disk" / "Package.txt") << "map";
    WCHAR shortcut[] = u"\\Windows\\Start Menu\\Peer.lnk";
    WCHAR target[] = u"\"\\Windows\\peer.exe\" from-start";
    EXPECT_TRUE(SHCreateShortcut(shortcut, target));
    DrawLog::enable(true);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    shell_ = std::thread([this, ready] {
      shellThread_ = GetCurrentThreadId();
      shell::runStartMenu(ready);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~StartMenuTest() override {
    PostThreadMessageW(shellThread_, WM_QUIT, 0, 0);
    shell_.join();
    DrawLog::enable(false);
  }

  // The menu once it is up and holds the pen.
  static HWND popup() {
    HWND menu = FindWindowW(u"PopupMenu", nullptr);
    const bool holdsPen = user::SharedWindows::value("capture") == user::handleValue(menu);
    return menu && IsWindowVisible(menu) && holdsPen ? menu : nullptr;
  }

  // Taps the Start button and waits for the menu.
  static bool openStartMenu() {
    const RECT& start = titlebar::kStartButton;
    return HandheldDriver::tap((start.left + start.right) / 2, (start.top + start.bottom) / 2) &&
           waitInRealTime([] { return popup() != nullptr; });
  }

  // Taps a row of the open menu: "Peer", a separator, "File Explorer",
  // "Settings", "Help".
  static bool tapMenuRow(int row) {
    RECT menu{};
    if (!GetWindowRect(popup(), &menu)) return false;
    constexpr int kRows = 4, kSeparator = 7;
    const int rowHeight = (menu.bottom - menu.top - 2 - kSeparator) / kRows;
    const int top = menu.top + 1 + row * rowHeight + (row > 0 ? kSeparator : 0);
    return HandheldDriver::tap((menu.left + menu.right) / 2, top + rowHeight / 2);
  }

  static HWND explorer() {
    HWND window = FindWindowW(u"HHListWindow", u"File Explorer");
    return window && GetForegroundWindow() == window ? window : nullptr;
  }

  static std::u16string heading(HWND window) {
    WCHAR text[MAX_PATH] = {};
    GetWindowTextW(GetDlgItem(window, 2), text, MAX_PATH);
    return text;
  }

  // Taps the explorer's row that shows `name`.
  static bool tapRow(HWND window, const std::u16string& name) {
    HWND list = GetDlgItem(window, 1);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      WCHAR text[MAX_PATH] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = MAX_PATH;
      SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
      if (text != name) continue;
      RECT r{LVIR_BOUNDS, 0, 0, 0};
      SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
      POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(list, &middle);
      return HandheldDriver::tap(middle.x, middle.y);
    }
    return false;
  }

  TempDevice device_;
  std::thread shell_;
  DWORD shellThread_ = 0;
};

TEST_F(StartMenuTest, TheButtonShowsTheMenuAndAShortcutStartsItsProgram) {
  // The button is drawn at the title bar's left while the shell runs it.
  const int paneX = 7, paneY = 8;
  auto pixel = [&] { return HandheldDriver::screen()[paneY * GetSystemMetrics(SM_CXSCREEN) + paneX]; };
  const COLORREF text = GetSysColor(COLOR_CAPTIONTEXT);
  const uint32_t buttonColour = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
  EXPECT_EQ(pixel(), buttonColour);

  ASSERT_TRUE(openStartMenu());
  std::vector<std::u16string> shown;
  ASSERT_TRUE(waitInRealTime([&] {
    shown.clear();
    for (const auto& op : DrawLog::texts()) {
      if (op.text == u"Peer" || op.text == u"File Explorer" || op.text == u"Settings" || op.text == u"Help") {
        shown.push_back(op.text);
      }
    }
    return shown.size() >= 4;
  }));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"Peer", u"File Explorer", u"Settings", u"Help"}));
  ASSERT_TRUE(tapMenuRow(0));
  ASSERT_TRUE(waitInRealTime([] { return !startedWith().empty(); }));
  EXPECT_EQ(startedWith(), "from-start\n");
  EXPECT_EQ(popup(), nullptr);

  // A tap beside the menu closes it without a choice (the pen's lift then
  // finds no window there: the tap's own answer says nothing).
  ASSERT_TRUE(openStartMenu());
  HandheldDriver::tap(200, 250);
  EXPECT_TRUE(waitInRealTime([] { return popup() == nullptr; }));

  // A full-screen window that hides the Start icon hides the button, and a
  // tap there opens nothing.
  HWND full = CreateWindowExW(0, u"STATIC", u"Full", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_TRUE(SHFullScreen(full, SHFS_HIDESTARTICON));
  EXPECT_NE(pixel(), buttonColour);
  EXPECT_FALSE(HandheldDriver::tap(12, 13)) << "nothing takes the tap";
  ASSERT_TRUE(SHFullScreen(full, SHFS_SHOWSTARTICON));
  DestroyWindow(full);
}

TEST_F(StartMenuTest, TheFileExplorerStartsAProgramOfTheJacketDisk) {
  ASSERT_TRUE(openStartMenu());
  ASSERT_TRUE(tapMenuRow(1));
  HWND window = nullptr;
  ASSERT_TRUE(waitInRealTime([&] { return (window = explorer()) != nullptr; }));
  EXPECT_EQ(heading(window), u"My Device");

  ASSERT_TRUE(tapRow(window, u"Velmor Disk"));
  ASSERT_TRUE(waitInRealTime([&] { return heading(window) == u"\\Velmor Disk"; })) << toUtf8(heading(window));
  ASSERT_TRUE(tapRow(window, u"Diagnostic.exe"));
  EXPECT_TRUE(waitInRealTime([] { return fs::exists(deviceDirectory() / "started.txt"); }));

  // ".." goes back up; the caption's ok closes the explorer.
  ASSERT_TRUE(tapRow(window, u".."));
  ASSERT_TRUE(waitInRealTime([&] { return heading(window) == u"My Device"; }));
  const RECT ok = titlebar::kOkButton;
  ASSERT_TRUE(HandheldDriver::tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
  EXPECT_TRUE(waitInRealTime([&] { return !IsWindow(window); }));
}

TEST_F(StartMenuTest, HelpGoesToTheWindowInFront) {
  // The program in front records the help message it gets.
  static std::atomic<int> helps{0};
  WNDCLASSW info{};
  info.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_HELP) ++helps;
    return DefWindowProcW(w, m, wp, lp);
  };
  info.lpszClassName = u"HelpTaker";
  RegisterClassW(&info);
  HWND front = CreateWindowExW(0, u"HelpTaker", u"Front", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                               nullptr, nullptr);
  SetForegroundWindow(front);
  ASSERT_TRUE(openStartMenu());
  ASSERT_TRUE(tapMenuRow(3));
  EXPECT_TRUE(waitInRealTime([] {
    HandheldDriver::pump();
    return helps.load() == 1;
  }));
  DestroyWindow(front);
}

}  // namespace
}  // namespace hdk::testing
