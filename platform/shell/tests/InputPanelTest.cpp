// The input panel's state, its broadcast, the activation record, full-screen
// switches and the Pocket PC dialog set-up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "hdk/Shell.h"
#include "hdk/TitleBar.h"
#include "win32/aygshell.h"
#include "win32/gdi.h"

namespace hdk::testing {
namespace {

std::atomic<int> sipChanges{0};
std::atomic<int> otherSettingChanges{0};

LRESULT listenerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE) (wParam == SPI_SETSIPINFO ? sipChanges : otherSettingChanges)++;
  return DefWindowProcW(window, message, wParam, lParam);
}

class InputPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sipChanges = 0;
    otherSettingChanges = 0;
    WNDCLASSW info{};
    info.lpfnWndProc = listenerProcedure;
    info.lpszClassName = u"PanelListener";
    RegisterClassW(&info);
    window_ = CreateWindowExW(0, u"PanelListener", u"Main", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                              nullptr, nullptr);
    HandheldDriver::pump();
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
  }

  TempDevice device_;
  HWND window_ = nullptr;
};

TEST_F(InputPanelTest, AChangeIsBroadcastToAWindowOfAnotherThread) {
  std::atomic<HWND> other{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<int> seen{0};
  WNDCLASSW plain{};
  plain.lpfnWndProc = DefWindowProcW;
  plain.lpszClassName = u"PanelOther";
  RegisterClassW(&plain);
  std::thread listener([&] {
    HWND w = CreateWindowExW(0, u"PanelOther", u"Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    other = w;
    MSG m;
    while (!stop) {
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_SETTINGCHANGE && m.wParam == SPI_SETSIPINFO && m.hwnd == w) ++seen;
        DispatchMessageW(&m);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    DestroyWindow(w);
  });
  for (int i = 0; i < 5000 && !other; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  ASSERT_FALSE(shell::sipUp());
  EXPECT_TRUE(SHSipPreference(window_, SIP_UP));
  EXPECT_TRUE(shell::sipUp());
  EXPECT_TRUE(SHSipPreference(window_, SIP_UP));  // no change, no broadcast
  EXPECT_TRUE(SHSipPreference(window_, SIP_FORCEDOWN));
  EXPECT_FALSE(shell::sipUp());
  for (int i = 0; i < 5000 && seen < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  listener.join();
  EXPECT_EQ(seen, 2);
  HandheldDriver::pump();
  EXPECT_EQ(sipChanges, 2);
  EXPECT_EQ(otherSettingChanges, 0);
}

TEST_F(InputPanelTest, InformationGivesThePanelAndTheDesktopAboveIt) {
  SIPINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
  const int width = GetSystemMetrics(SM_CXSCREEN), menuTop = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU);
  EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);
  EXPECT_EQ(info.rcVisibleDesktop.top, GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(info.rcVisibleDesktop.bottom, menuTop);
  EXPECT_EQ(info.rcSipRect.bottom, menuTop);
  EXPECT_EQ(info.rcSipRect.right, width);

  info.fdwFlags = SIPF_ON;
  ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
  ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
  EXPECT_EQ(info.fdwFlags & SIPF_ON, SIPF_ON);
  EXPECT_EQ(info.rcVisibleDesktop.bottom, info.rcSipRect.top);

  SIPINFO wrongSize{};
  wrongSize.cbSize = 8;
  EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &wrongSize, 0));
  EXPECT_FALSE(SHSipInfo(226, 0, &info, 0));
}

TEST_F(InputPanelTest, OnlyTheProgramInFrontMovesThePanel) {
  ASSERT_EQ(GetForegroundWindow(), window_);
  // A window of another thread (another program's, in effect) is not heard.
  std::thread other([] {
    HWND w = CreateWindowExW(0, u"PanelListener", u"Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    EXPECT_TRUE(SHSipPreference(w, SIP_UP));
    DestroyWindow(w);
  });
  other.join();
  EXPECT_FALSE(shell::sipUp());

  // A dialog of the program in front, still hidden while it is set up, is.
  HWND settingUp = CreateWindowExW(0, u"PanelListener", u"Dialog", WS_POPUP, 0, 0, 10, 10, window_, nullptr, nullptr,
                                   nullptr);
  EXPECT_TRUE(SHSipPreference(settingUp, SIP_UP));
  EXPECT_TRUE(shell::sipUp());
  DestroyWindow(settingUp);
  EXPECT_FALSE(SHSipPreference(settingUp, SIP_DOWN));
  EXPECT_TRUE(shell::sipUp());
}

TEST_F(InputPanelTest, ActivationRecordPutsThePanelBackAndTheWindowFollowsIt) {
  SHACTIVATEINFO record{};
  record.cbSize = sizeof record;
  ASSERT_TRUE(SHHandleWMActivate(window_, WA_ACTIVE, 0, &record, 0));
  SHSipPreference(window_, SIP_UP);
  ASSERT_TRUE(SHHandleWMActivate(window_, WA_INACTIVE, 0, &record, 0));
  EXPECT_EQ(record.fSipUp, 1u);
  shell::setSipUp(false);  // another window took the panel down
  ASSERT_TRUE(SHHandleWMActivate(window_, WA_ACTIVE, 0, &record, 0));
  EXPECT_TRUE(shell::sipUp());

  // The settings change shortens the active window to the desktop above the panel.
  ASSERT_TRUE(SHHandleWMSettingChange(window_, SPI_SETSIPINFO, 0, &record));
  RECT r;
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.top, 26);
  EXPECT_EQ(r.bottom, shell::sipRect().top);
  shell::setSipUp(false);
  ASSERT_TRUE(SHHandleWMSettingChange(window_, SPI_SETSIPINFO, 0, &record));
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.bottom, shell::visibleDesktop().bottom);
  EXPECT_EQ(record.fSipUp, 0u);
  EXPECT_FALSE(SHHandleWMSettingChange(window_, 242, 0, &record));

  // A small window clear of the panel keeps its size either way.
  MoveWindow(window_, 20, 100, 200, 50, FALSE);
  shell::setSipUp(true);
  ASSERT_TRUE(SHHandleWMSettingChange(window_, SPI_SETSIPINFO, 0, &record));
  shell::setSipUp(false);
  ASSERT_TRUE(SHHandleWMSettingChange(window_, SPI_SETSIPINFO, 0, &record));
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.bottom, 150);

  SHACTIVATEINFO wrong{};
  wrong.cbSize = 4;
  EXPECT_FALSE(SHHandleWMActivate(window_, WA_ACTIVE, 0, &wrong, 0));
}

TEST_F(InputPanelTest, FullScreenFlagsHideAndShowTheShellsParts) {
  HWND bar = shell::createTaskBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(FindWindowW(u"HHTaskBar", nullptr), bar);
  EXPECT_EQ(shell::createTaskBar(), bar);
  RECT r;
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYCAPTION));
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_EQ(GetForegroundWindow(), window_);

  ASSERT_TRUE(SHFullScreen(window_, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));  // 42
  EXPECT_FALSE(shell::taskBarShown());
  EXPECT_FALSE(titlebar::shown());
  EXPECT_FALSE(titlebar::startButtonShown());
  EXPECT_FALSE(shell::sipButtonShown());
  EXPECT_FALSE(shell::startIconShown());
  ASSERT_TRUE(SHFullScreen(window_, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON));  // 21
  EXPECT_TRUE(shell::taskBarShown());
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(shell::sipButtonShown());
  EXPECT_TRUE(shell::startIconShown());
  EXPECT_FALSE(SHFullScreen(nullptr, SHFS_HIDETASKBAR));

  // A full-screen window that goes without showing them again takes none of
  // them with it: the bar was only behind it.
  HWND full = CreateWindowExW(0, u"PanelListener", u"Full", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(SHFullScreen(full, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));
  EXPECT_FALSE(shell::taskBarShown());
  EXPECT_FALSE(shell::startIconShown());
  DestroyWindow(full);
  EXPECT_TRUE(shell::taskBarShown());
  EXPECT_TRUE(shell::sipButtonShown());
  EXPECT_TRUE(shell::startIconShown());
  DestroyWindow(bar);
}

TEST_F(InputPanelTest, DialogSetUpSizesTheWindowAndAddsTheDoneButton) {
  shell::setSipUp(true);
  SHINITDLGINFO info{SHIDIM_FLAGS, window_, SHIDIF_DONEBUTTON | SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_SIPDOWN};
  ASSERT_TRUE(SHInitDialog(&info));
  RECT r;
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));  // the menu bar's room too
  EXPECT_TRUE(static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN);
  EXPECT_FALSE(shell::sipUp());

  info.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
  ASSERT_TRUE(SHInitDialog(&info));
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU));

  info.dwMask = 0;
  EXPECT_FALSE(SHInitDialog(&info));
  EXPECT_FALSE(SHInitDialog(nullptr));
}

}  // namespace
}  // namespace hdk::testing
