// Diagnostic.exe started on a handheld whose main program runs: the window
// fills from the modem, the tests run in the main program and the report
// is saved; without the main program the program says so and ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "MainProgramFixture.h"
#include "NamedObjects.h"
#include "SharedWindows.h"
#include "hdk/Device.h"
#include "hdk/WindowList.h"
#include "win32/user.h"

namespace {

namespace fs = std::filesystem;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr char kLauncherOpened[] = "module: Launcher.hdm openLauncher";
constexpr UINT kTestsCommand = 32774;
constexpr UINT kSaveCommand = 32781;

std::unique_ptr<hdk::testing::ChildProcess> startDiagnostics() {
  const fs::path disk = hdk::objectStoreRoot() / "Velmor Disk";
  fs::copy_file(DIAGNOSTIC_PATH, disk / "Diagnostic.exe", fs::copy_options::overwrite_existing);
  return std::make_unique<hdk::testing::ChildProcess>((disk / "Diagnostic.exe").string(), std::vector<std::string>{});
}

// The top-level windows titled `title`, bottom to top.
std::vector<HWND> windowsTitled(const std::u16string& title) {
  std::vector<HWND> found;
  for (const auto& window : hdk::visibleTopLevelWindows()) {
    if (window.title == title) found.push_back(window.window);
  }
  return found;
}

// Types the name into the save-as dialog's name edit (the edit beside the
// folder's label), then OK.
void saveAs(const std::u16string& name) {
  const std::u16string folder = u"\\Program Files\\Velmor\\Phone";
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Static", folder) != nullptr; }));
  uint32_t dialog = 0;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className == u"Static" && record.title == folder) dialog = record.parent;
  }
  HWND edit = nullptr;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.parent == dialog && record.className == u"Edit") edit = reinterpret_cast<HWND>(uintptr_t{handle});
  }
  ASSERT_NE(edit, nullptr);
  for (char16_t c : name) ASSERT_TRUE(PostMessageW(edit, WM_CHAR, c, 1));
  ASSERT_TRUE(PostMessageW(reinterpret_cast<HWND>(uintptr_t{dialog}), WM_COMMAND, IDOK, 0));
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DiagnosticProgram, ShowsTheModemRunsTheTestsAndSavesTheReport) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  handheld.start();
  ASSERT_TRUE(handheld.logShows(kLauncherOpened)) << handheld.log();
  // The software map names the library on the jacket disk, in lower case
  // and with blanks, as a person may edit it.
  std::ofstream(hdk::objectStoreRoot() / "Velmor Disk" / "package.txt", std::ios::binary)
      << "# Halcyon Deck software\r\n  [jacket_dir]\\RadioCore.dll  \r\n[JACKET_DIR]\\Diagnostic.exe\r\n";

  auto diagnostics = startDiagnostics();
  ASSERT_TRUE(waitUntil([] { return windowsTitled(u"Diagnostics").size() == 1; }))
      << windowsTitled(u"Diagnostics").size() << " windows\n" << handheld.log();
  const HWND window = windowsTitled(u"Diagnostics")[0];
  // The IMEI comes through the main program from the modem.
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"490154203237518") != nullptr; }));
  // The window as a person sees it, within 8 per colour component and up to
  // 40 pixels apart; a tap makes it the one whose title the task bar shows,
  // whatever the main program brought forward meanwhile.
  EXPECT_TRUE(waitUntil([&] {
    MainProgramFixture::tap(window);
    const int differing = shelltest::pixelsDifferingFrom(DIAGNOSTIC_GOLDEN "/diagnostics-window.png", 8);
    return differing >= 0 && differing <= 40;
  }, std::chrono::seconds(30)));

  ASSERT_TRUE(PostMessageW(window, WM_COMMAND, kTestsCommand, 0));
  ASSERT_TRUE(waitUntil([] { return windowsTitled(u"Diagnostics").size() == 2; })) << handheld.log();
  const HWND results = windowsTitled(u"Diagnostics")[1];

  const fs::path report = hdk::objectStoreRoot() / "Program Files" / "Velmor" / "Phone" / "checkup.txt";
  ASSERT_TRUE(PostMessageW(results, WM_COMMAND, kSaveCommand, 0));
  saveAs(u"checkup");
  ASSERT_TRUE(waitUntil([&] { return fs::exists(report) && fileText(report).find("Test results:") != std::string::npos; })) << handheld.log();

  const std::string text = fileText(report);
  EXPECT_EQ(text.rfind("\r\nHalcyon Deck Diagnostic Test Report\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nIMEI: 490154203237518\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nFirmware: "), std::string::npos) << text;
  EXPECT_NE(text.find("The virtual port is working properly."), std::string::npos) << text;
  EXPECT_NE(text.find("The firmware and baseband are operating properly."), std::string::npos) << text;
  EXPECT_NE(text.find("The SIM card is present and ready."), std::string::npos) << text;
  EXPECT_NE(text.find("There are no calls in progress."), std::string::npos) << text;
  EXPECT_NE(text.find("Software in flash memory is complete.\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\r\r"), std::string::npos) << "one line end throughout";

  // Closing the results page, then the main program: the window follows.
  ASSERT_TRUE(PostMessageW(results, WM_COMMAND, IDOK, 0));
  ASSERT_TRUE(waitUntil([] { return windowsTitled(u"Diagnostics").size() == 1; }));
  ASSERT_TRUE(CloseRunningSoftware(CLOSE_MAIN_PROGRAM));
  const auto outcome = diagnostics->wait(std::chrono::seconds(60));
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST(DiagnosticProgram, AMissingFileOfTheMapIsReported) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  handheld.start();
  ASSERT_TRUE(handheld.logShows(kLauncherOpened)) << handheld.log();
  // LF line ends, and a device among the names: neither passes for complete.
  std::ofstream(hdk::objectStoreRoot() / "Velmor Disk" / "package.txt", std::ios::binary)
      << "[JACKET_DIR]\\RadioCore.dll\nCOM1:\n";
  auto diagnostics = startDiagnostics();
  ASSERT_TRUE(waitUntil([] { return windowsTitled(u"Diagnostics").size() == 1; }))
      << windowsTitled(u"Diagnostics").size() << " windows\n" << handheld.log();
  ASSERT_TRUE(PostMessageW(windowsTitled(u"Diagnostics")[0], WM_COMMAND, kTestsCommand, 0));
  ASSERT_TRUE(waitUntil([] { return windowsTitled(u"Diagnostics").size() == 2; })) << handheld.log();
  const HWND results = windowsTitled(u"Diagnostics")[1];
  const fs::path report = hdk::objectStoreRoot() / "Program Files" / "Velmor" / "Phone" / "missing.txt";
  ASSERT_TRUE(PostMessageW(results, WM_COMMAND, kSaveCommand, 0));
  saveAs(u"missing");
  ASSERT_TRUE(waitUntil([&] { return fs::exists(report) && fileText(report).find("Test results:") != std::string::npos; })) << handheld.log();
  EXPECT_NE(fileText(report).find("Some of the files in flash memory are missing."), std::string::npos);
  ASSERT_TRUE(PostMessageW(results, WM_COMMAND, IDOK, 0));
  ASSERT_TRUE(CloseRunningSoftware(CLOSE_MAIN_PROGRAM));
  EXPECT_TRUE(diagnostics->wait(std::chrono::seconds(60)).exited);
}

TEST(DiagnosticProgram, WithoutTheMainProgramItSaysSoAndEnds) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  auto diagnostics = startDiagnostics();
  const auto outcome = diagnostics->wait(std::chrono::seconds(60));
  EXPECT_TRUE(outcome.exited);
  EXPECT_TRUE(handheld.logShows("message box: Diagnostics: HDX is either not running or not responding."))
      << handheld.log();
  EXPECT_TRUE(windowsTitled(u"Diagnostics").empty());
}

}  // namespace
