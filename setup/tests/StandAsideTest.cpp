// Both setup programs as processes of their own, where they must change
// nothing: a firmware update owns the jacket, the marker file exists, or the
// other program still holds the setup mutex.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ScriptedMessageBoxes.h"
#include "ChildProcess.h"
#include "DriverRegistration.h"
#include "HandheldProcess.h"
#include "ProductSettings.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "TempDevice.h"
#include "Unimodem.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace fs = std::filesystem;

namespace {

struct Program {
  const char* file;
  const char* completion;  // the hostutil log line of its success
  const char16_t* markerText;  // its message box
};
const Program kAutosetup{"Autosetup.exe", "hostutil: PPC_InstallCompleted 0", u"No Autosetup."};
const Program kAutoremove{"Autoremove.exe", "hostutil: PPC_UninstallCompleted 0", u"No Autoremove."};

class StandAsideTest : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    fs::create_directories(device_.path() / "fs" / "Windows");
    fs::copy_file(HOSTUTIL_PATH, device_.path() / "fs" / "Windows" / "hostutil.dll");
    // What an install left: the record of the jacket and the modem backup.
    ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kInstalledJacketsKey, u"jacket", kInstalledJacketsValue), 0);
    ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kUnimodemBackupKey, u"ATZ\r", u"Reset"), 0);
    ASSERT_TRUE(SetProductDword(u"UnimodemBackupComplete", 1));
  }

  // Runs the program to its end; the message box holding `box`, when one is
  // named, is tapped away with its OK.
  void run(const char16_t* box = nullptr) {
    hdk::testing::ChildProcess program(std::string(DELIVERABLES) + "/" + GetParam().file, {});
    if (box) {
      EXPECT_TRUE(hdk::testing::answerMessageBox(box, u"OK"));
    }
    auto outcome = program.wait();
    ASSERT_TRUE(outcome.exited) << HandheldProcess::log();
  }

  static void expectNothingChanged() {
    WCHAR text[64] = {};
    EXPECT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, kInstalledJacketsKey, kInstalledJacketsValue, text, 64));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUnimodemBackupKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey));
  }

  hdk::testing::TempDevice device_;
};

TEST_P(StandAsideTest, UpgradingFirmwareEndsQuietlyWithSuccess) {
  ASSERT_TRUE(SetProductDword(u"Upgrading Firmware", 1));
  run();
  EXPECT_EQ(HandheldProcess::countInLog(GetParam().completion), 1) << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("message box"), 0) << HandheldProcess::log();
  expectNothingChanged();
}

TEST_P(StandAsideTest, MarkerFileHiddenEndsQuietlyVisibleSaysSo) {
  HANDLE marker = CreateFileW(u"\\NoIhv", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  ASSERT_NE(marker, INVALID_HANDLE_VALUE);
  CloseHandle(marker);
  run();
  EXPECT_EQ(HandheldProcess::countInLog(GetParam().completion), 1) << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("message box"), 0) << HandheldProcess::log();

  ASSERT_TRUE(SetFileAttributesW(u"\\NoIhv", FILE_ATTRIBUTE_NORMAL));
  run(GetParam().markerText);
  EXPECT_EQ(HandheldProcess::countInLog(GetParam().completion), 2);
  expectNothingChanged();
}

TEST_P(StandAsideTest, SetupMutexHeldElsewhereChangesNothingAndReportsFailure) {
  // The other program keeps the mutex beyond the 10 s wait; the clock runs
  // faster for the child so the wait is short.
  HANDLE held = CreateMutexW(nullptr, TRUE, kSetupMutexName);
  ASSERT_NE(held, nullptr);
  setenv("HDK_CLOCK_SCALE", "20", 1);
  run(u"The previous instance of HDX is still terminating and releasing the COM port. Please reinsert the jacket "
      u"after 5 seconds.");
  unsetenv("HDK_CLOCK_SCALE");
  ReleaseMutex(held);
  CloseHandle(held);
  EXPECT_EQ(HandheldProcess::countInLog("Completed 65535"), 1) << HandheldProcess::log();
  expectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StandAsideTest, ::testing::Values(kAutosetup, kAutoremove),
                         [](const auto& info) {
                           std::string file = info.param.file;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
