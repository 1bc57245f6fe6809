// The connection applet opened as a person opens it on a fresh handheld:
// Start, Settings, then its row; the title bar names the applet from its
// first open on, and Settings again once the applet is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "MainProgramFixture.h"
#include "NamedObjects.h"
#include "ScreenTaps.h"
#include "hdk/Device.h"
#include "hdk/DrawLog.h"
#include "hdk/HandheldScreen.h"
#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

namespace fs = std::filesystem;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr char kLauncherOpened[] = "module: Launcher.hdm openLauncher";

// The text the title bar shows on the screen now.
std::u16string titleBarText() {
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  hdk::HandheldScreen::compose();
  hdk::DrawLog::enable(false);
  for (const auto& text : hdk::DrawLog::texts()) {
    if (text.surface == "title bar") return text.text;
  }
  return {};
}

// The title bar shows `caption`, whole or cut short before the status
// strip's icons ("Setti...").
bool titleBarReads(const std::u16string& caption) {
  return waitUntil([&] {
    const std::u16string shown = titleBarText();
    if (shown == caption) return true;
    const size_t cut = shown.size() - std::min<size_t>(shown.size(), 3);
    return cut > 0 && shown.substr(cut) == u"..." && caption.starts_with(shown.substr(0, cut));
  }, std::chrono::seconds(20));
}

// The Start button's menu, with the handheld's shell beside the main program.
class AppletFromSettings : public ::testing::Test {
 protected:
  AppletFromSettings() : handheld_(ChanmuxModem::unlockedSim()) {
    const fs::path windows = hdk::objectStoreRoot() / "Windows";
    fs::create_directories(windows);
    fs::copy_file(CTLPNL_PATH, windows / "ctlpnl.exe", fs::copy_options::overwrite_existing);
    fs::copy_file(LINKPANEL_PATH, windows / "Linkpanel.cpl", fs::copy_options::overwrite_existing);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    shell_ = std::thread([this, ready] {
      shellThread_ = GetCurrentThreadId();
      hdk::shell::runStartMenu(ready);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
    handheld_.start();
    started_ = handheld_.logShows(kLauncherOpened);
  }
  ~AppletFromSettings() override {
    // Whatever a failed test left open ends with the test: the applet, then
    // Settings.
    CloseRunningSoftware(CLOSE_APPLET);
    if (HWND settings = FindWindowW(u"HHListWindow", u"Settings")) PostMessageW(settings, WM_CLOSE, 0, 0);
    waitUntil([] { return FindWindowW(nullptr, u"GPRS/GSM") == nullptr && FindWindowW(u"HHListWindow", u"Settings") == nullptr; },
              std::chrono::seconds(20));
    PostThreadMessageW(shellThread_, WM_QUIT, 0, 0);
    shell_.join();
  }

  // Start, then "Settings": the menu's rows are "File Explorer", "Settings"
  // and "Help".
  static bool openSettings() {
    const RECT& start = hdk::titlebar::kStartButton;
    RECT menu{};
    if (!MainProgramFixture::tapAt((start.left + start.right) / 2, (start.top + start.bottom) / 2) ||
        !waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &menu, WS_VISIBLE) != nullptr; })) {
      return false;
    }
    const int rowHeight = (menu.bottom - menu.top - 2) / 3;
    return MainProgramFixture::tapAt((menu.left + menu.right) / 2, menu.top + 1 + rowHeight + rowHeight / 2);
  }

  // Taps the first row of the Settings list: the applet is the only one in
  // \Windows.
  static bool tapAppletRow(HWND settings) {
    RECT list{};
    HWND rows = shelltest::below(settings, WC_LISTVIEWW);
    return rows && shelltest::placeOf(rows, list) && MainProgramFixture::tapAt(list.left + 40, list.top + 8);
  }

  MainProgramFixture handheld_;
  bool started_ = false;
  std::thread shell_;
  DWORD shellThread_ = 0;
};

TEST_F(AppletFromSettings, TheTitleBarNamesTheAppletFromItsFirstOpen) {
  ASSERT_TRUE(started_) << handheld_.log();
  ASSERT_TRUE(openSettings());
  HWND settings = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (settings = MainProgramFixture::findWindow(u"HHListWindow", u"Settings")); }));
  ASSERT_TRUE(titleBarReads(u"Settings")) << hdk::toUtf8(titleBarText());

  for (int open = 1; open <= 2; ++open) {
    ASSERT_TRUE(tapAppletRow(settings)) << "open " << open;
    HWND sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = FindWindowW(nullptr, u"GPRS/GSM")) && IsWindowVisible(sheet); }))
        << handheld_.log();
    EXPECT_TRUE(titleBarReads(u"GPRS/GSM")) << "open " << open << ": " << hdk::toUtf8(titleBarText());
    // The title bar's OK is the applet's: it closes the applet, and Settings
    // is in front again.
    ASSERT_TRUE(shelltest::tapTitleOk(sheet));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(sheet); }));
    EXPECT_TRUE(titleBarReads(u"Settings")) << "open " << open << ": " << hdk::toUtf8(titleBarText());
  }
  ASSERT_TRUE(shelltest::tapTitleOk(settings));
  EXPECT_TRUE(waitUntil([&] { return !IsWindow(settings); }));
}

}  // namespace
