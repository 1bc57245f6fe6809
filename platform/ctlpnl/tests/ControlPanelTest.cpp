#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ControlPanel.h"
#include "HandheldDriver.h"
#include "RealTimeWait.h"
#include "SettingsProgram.h"
#include "TempDevice.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "hdk/Device.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/process.h"
#include "win32/registry.h"
#include "win32/shellapi.h"

namespace {

std::u16string recorded() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Test\\Applet", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  WCHAR text[512] = {};
  DWORD size = sizeof text - sizeof(WCHAR);
  RegQueryValueExW(key, u"Messages", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return text;
}

DWORD waitForExit(HANDLE process) {
  EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

// The control panel and an applet laid out in \Windows as on the handheld.
class ControlPanelTest : public ::testing::Test {
 protected:
  ControlPanelTest() {
    const auto windows = hdk::objectStoreRoot() / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(CTLPNL_PATH, windows / "ctlpnl.exe");
    std::filesystem::copy_file(APPLET_PATH, windows / "Recording.cpl");
  }
  hdk::testing::TempDevice device_;
};

TEST_F(ControlPanelTest, CreateProcessRunsTheAppletThroughItsMessages) {
  PROCESS_INFORMATION started{};
  WCHAR arguments[] = u"Recording.cpl,1";
  ASSERT_TRUE(CreateProcessW(u"ctlpnl", arguments, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started));
  EXPECT_EQ(waitForExit(started.hProcess), 0u);
  EXPECT_EQ(recorded(), u"init count inquire:1 dblclk:1:41 6 7 ");
}

TEST_F(ControlPanelTest, ShellExecuteOfTheControlPanelStartsItForReal) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = u"ctlpnl";
  info.lpParameters = u"Recording.cpl";
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(waitForExit(info.hProcess), 0u);
  EXPECT_EQ(recorded(), u"init count inquire:0 dblclk:0:40 6 7 ");
}

TEST_F(ControlPanelTest, RefusesWhatItCannotRun) {
  struct Case {
    const char16_t* commandLine;
    int exitCode;
  };
  const Case cases[] = {
      {u"Missing.cpl", 1},
      {u"ctlpnl.exe", 1},          // a library without CPlApplet
      {u"Recording.cpl,2", 1},     // beyond its two applets: initialised and exited, nothing opened
      {u"  ,1", 2},
      {u"Recording.cpl,x", 2},
      {u"\"Recording.cpl", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(hdk::ctlpnl::runControlPanel(c.commandLine), c.exitCode);
  EXPECT_EQ(recorded(), u"init count 7 ");
}

TEST_F(ControlPanelTest, SettingsListsTheAppletsAndStartsTheOneChosen) {
  PROCESS_INFORMATION started{};
  const HWND settings = hdk::testing::startSettings(started);
  ASSERT_NE(settings, nullptr);
  // Listing them only asked each applet its names, without a window.
  EXPECT_EQ(recorded(), u"init-without-window count inquire:0 inquire:1 7 ");

  // The second applet, chosen with the keys, runs as a control panel of its own.
  for (UINT key : {VK_DOWN, VK_DOWN, VK_RETURN}) ASSERT_TRUE(hdk::testing::HandheldDriver::key(key));
  ASSERT_TRUE(hdk::testing::waitInRealTime([] { return recorded().ends_with(u"6 7 "); })) << hdk::toUtf8(recorded());
  EXPECT_EQ(recorded(), u"init-without-window count inquire:0 inquire:1 7 init count inquire:1 dblclk:1:41 6 7 ");

  // Its caption's ok closes Settings, and the program ends.
  ASSERT_TRUE(hdk::testing::waitInRealTime([&] { return GetForegroundWindow() == settings; }));
  const RECT ok = hdk::titlebar::kOkButton;
  ASSERT_TRUE(hdk::testing::HandheldDriver::tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
  EXPECT_EQ(waitForExit(started.hProcess), 0u);
}

TEST(ControlPanelCommandLine, SplitsFileAndIndex) {
  std::u16string file;
  int index = -1;
  ASSERT_TRUE(hdk::ctlpnl::parseCommandLine(u"  Linkpanel.cpl ", file, index));
  EXPECT_EQ(file, u"Linkpanel.cpl");
  EXPECT_EQ(index, 0);
  ASSERT_TRUE(hdk::ctlpnl::parseCommandLine(u"\"\\Program Files\\My applet.cpl\", 3", file, index));
  EXPECT_EQ(file, u"\\Program Files\\My applet.cpl");
  EXPECT_EQ(index, 3);
}

}  // namespace
