// "Halcyon Deck.exe" started as its own process against the simulated jacket:
// the checks before anything starts, one instance at a time, and closing on
// request with every module unloaded.
#include <gtest/gtest.h>

#include "MainProgramFixture.h"
#include "ScriptedMessageBoxes.h"
#include "NamedObjects.h"
#include "RegistryKey.h"
#include "hdk/CePath.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

using shelltest::DiskContents;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr char kLauncherOpened[] = "module: Launcher.hdm openLauncher";

bool fileExists(const char16_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Another program's close-software broadcast, sent to the one window.
LRESULT sendCloseSoftware(HWND window, WPARAM bits) {
  return SendMessageW(window, GetCloseSoftwareMessage(), bits, 0);
}

TEST(MainProgram, ASecondStartHandsOverToTheRunningInstanceAndEnds) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  auto first = handheld.start();
  ASSERT_TRUE(handheld.logShows(kLauncherOpened)) << handheld.log();
  ASSERT_NE(handheld.mainWindow(), nullptr);
  // The launcher may open while the start-up screen still shows (the device
  // registering); the hand-over brings that screen forward instead, so the
  // second start waits until the device is ready and the screen has gone.
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HalcyonDeckPhoneState", u"HDX") == nullptr; }));

  auto second = handheld.start();
  auto outcome = handheld.wait(second);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  // The running instance, with no phone-state screen up, opens the launcher again.
  EXPECT_TRUE(handheld.logShows(kLauncherOpened, 2)) << handheld.log();
  // The second start never loaded the library: one status strip only.
  EXPECT_EQ(MainProgramFixture::windowCount(u"Statusstrip"), 1);

  ASSERT_EQ(sendCloseSoftware(handheld.mainWindow(), CLOSE_MAIN_PROGRAM), 1) << handheld.log();
  EXPECT_TRUE(handheld.wait(first).exited);
}

TEST(MainProgram, CloseSoftwareIsObeyedOnlyWithItsBitAndUnloadsEveryModule) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  auto program = handheld.start();
  ASSERT_TRUE(handheld.logShows(kLauncherOpened)) << handheld.log();
  HWND window = handheld.mainWindow();
  ASSERT_NE(window, nullptr);
  // The bit of the control-panel applet is not the main program's.
  EXPECT_EQ(sendCloseSoftware(window, CLOSE_APPLET), 0);
  EXPECT_EQ(FindWindowW(nullptr, u"Halcyon Deck Software"), window);
  EXPECT_FALSE(WaitForNamedMutex(kMainProgramMutex, 0));

  EXPECT_EQ(sendCloseSoftware(window, CLOSE_MAIN_PROGRAM | CLOSE_APPLET), 1);
  auto outcome = handheld.wait(program);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(FindWindowW(nullptr, u"Halcyon Deck Software"), nullptr);
  EXPECT_TRUE(WaitForNamedMutex(kMainProgramMutex, 0));
  const std::string log = handheld.log();
  EXPECT_NE(log.find("module: Launcher.hdm exitModule"), std::string::npos) << log;
  EXPECT_EQ(log.find("message box"), std::string::npos) << log;
}

TEST(MainProgram, WmCloseEndsTheProgram) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  auto program = handheld.start();
  ASSERT_TRUE(handheld.logShows(kLauncherOpened)) << handheld.log();
  ASSERT_TRUE(PostMessageW(handheld.mainWindow(), WM_CLOSE, 0, 0));
  auto outcome = handheld.wait(program);
  EXPECT_TRUE(outcome.exited);
  EXPECT_TRUE(handheld.logShows("module: Launcher.hdm exitModule")) << handheld.log();
}

TEST(MainProgram, AStartWhileAnInstanceClosesIsRefusedWithItsMessage) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  // A closing instance holds the protector mutex until its process ends.
  HANDLE protector = CreateMutexW(nullptr, FALSE, kProtectorMutex);
  ASSERT_NE(protector, nullptr);
  auto program = handheld.start();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"HDX is currently shutting down, please restart it after a few seconds.",
                                             u"OK"));
  EXPECT_TRUE(handheld.wait(program).exited);
  CloseHandle(protector);
  const std::string log = handheld.log();
  EXPECT_NE(log.find("message box: Error: HDX is currently shutting down, please restart it after a few seconds."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("module:"), std::string::npos) << log;
}

TEST(MainProgram, WithoutTheMultiplexerDriverTheProgramQuitsSilently) {
  MainProgramFixture handheld(DiskContents{});
  auto program = handheld.start();
  auto outcome = handheld.wait(program);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(handheld.log(), "");
  EXPECT_TRUE(WaitForNamedMutex(kMainProgramMutex, 0));
}

TEST(MainProgram, LeftoversAreCleanedAndAJacketWithoutItsLibraryIsForgotten) {
  DiskContents disk;
  disk.library = false;
  MainProgramFixture handheld(disk);
  {
    RegistryKey own(HKEY_LOCAL_MACHINE, u"ExtModems\\Velmor Halcyon Deck", nullptr, 0, 0, nullptr);
    RegistryKey old(HKEY_LOCAL_MACHINE, u"ExtModems\\Pellam", nullptr, 0, 0, nullptr);
    RegistryKey installed(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\AdvancedCPL\\DM", nullptr, 0, 0, nullptr);
    ASSERT_TRUE(installed.setText(u"IDs", u"jacket"));
    ASSERT_TRUE(installed.setText(u"Other", u"kept"));
  }
  for (const char16_t* file : {u"\\Windows\\Autoremove.exe", u"\\Windows\\__ChanmuxLang.dllOld__"}) {
    HANDLE created = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
  }
  // The program waits 10 s of the handheld's time for the library's file.
  auto program = handheld.start({}, "40");
  EXPECT_TRUE(handheld.wait(program).exited);

  EXPECT_FALSE(fileExists(u"\\Windows\\__ChanmuxLang.dllOld__"));
  EXPECT_FALSE(RegistryKey(HKEY_LOCAL_MACHINE, u"ExtModems\\Pellam").isOpen());
  EXPECT_FALSE(RegistryKey(HKEY_LOCAL_MACHINE, u"ExtModems\\Velmor Halcyon Deck").isOpen());
  EXPECT_TRUE(RegistryKey(HKEY_LOCAL_MACHINE, u"ExtModems").isOpen());
  RegistryKey installed(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\AdvancedCPL\\DM");
  EXPECT_EQ(RegQueryValueExW(installed.handle(), u"IDs", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(installed.handle(), u"Other", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_FALSE(fileExists(u"\\Windows\\Autoremove.exe"));
  // The own modem entry had no device type: the handheld was rebooted, and
  // nothing else was shown.
  EXPECT_EQ(handheld.log(), "hostutil: PPC_REBOOT 0\n");
}

}  // namespace
