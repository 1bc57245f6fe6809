// Diagnostic.exe started on a handheld whose main program runs: the window
// fills from the modem, the tests run in the main program and the report
// is saved; without the main program the program says so and ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <utility>

#include "ScriptedMessageBoxes.h"
#include "ChannelPeers.h"
#include "ChildProcess.h"
#include "DiagnosticsScreen.h"
#include "IpcCodes.h"
#include "MainProgramFixture.h"
#include "NamedObjects.h"
#include "hdk/Device.h"
#include "win32/input.h"
#include "win32/user.h"

namespace {

namespace fs = std::filesystem;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;
using diagnostictest::windowsTitled;

constexpr char kLauncherOpened[] = "module: Launcher.hdm openLauncher";

std::unique_ptr<hdk::testing::ChildProcess> startDiagnostics() {
  const fs::path disk = hdk::objectStoreRoot() / "Velmor Disk";
  fs::copy_file(DIAGNOSTIC_PATH, disk / "Diagnostic.exe", fs::copy_options::overwrite_existing);
  // The release puts the information library beside it, where it loads from.
  fs::copy_file(fs::path(DIAGNOSTIC_PATH).parent_path() / "Aboutbox.dll", disk / "Aboutbox.dll",
                fs::copy_options::overwrite_existing);
  return std::make_unique<hdk::testing::ChildProcess>((disk / "Diagnostic.exe").string(), std::vector<std::string>{});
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
  // The window as a person sees it, under the picture rule; a tap makes it
  // the one whose title the task bar shows, whatever the main program
  // brought forward meanwhile.
  EXPECT_TRUE(waitUntil([&] {
    MainProgramFixture::tap(window);
    return shelltest::screenShows(DIAGNOSTIC_GOLDEN "/diagnostics-window.png");
  }, std::chrono::seconds(30)));

  const HWND results = diagnostictest::runTests(window);
  ASSERT_NE(results, nullptr) << handheld.log();
  const std::string text = diagnostictest::saveReport(results, u"checkup");
  ASSERT_FALSE(text.empty()) << handheld.log();
  EXPECT_EQ(text.rfind("\r\nHalcyon Deck Diagnostic Test Report\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nIMEI: 490154203237518\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nFirmware: "), std::string::npos) << text;
  EXPECT_NE(text.find("The virtual port is working properly."), std::string::npos) << text;
  EXPECT_NE(text.find("The firmware and baseband are operating properly."), std::string::npos) << text;
  EXPECT_NE(text.find("The SIM card is present and ready."), std::string::npos) << text;
  EXPECT_NE(text.find("There are no calls in progress."), std::string::npos) << text;
  EXPECT_NE(text.find("Software in flash memory is complete.\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\r\r"), std::string::npos) << "one line end throughout";

  // Closing the results page by its OK, then the main program: the window
  // follows. The program's window is in front again with its menu bar.
  ASSERT_TRUE(diagnostictest::closeResults(results));
  ASSERT_TRUE(waitUntil([] { return windowsTitled(u"Diagnostics").size() == 1; }));
  EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; }));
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
  const HWND results = diagnostictest::runTests(windowsTitled(u"Diagnostics")[0]);
  ASSERT_NE(results, nullptr) << handheld.log();
  EXPECT_NE(diagnostictest::saveReport(results, u"missing").find("Some of the files in flash memory are missing."),
            std::string::npos);
  ASSERT_TRUE(diagnostictest::closeResults(results));
  ASSERT_TRUE(CloseRunningSoftware(CLOSE_MAIN_PROGRAM));
  EXPECT_TRUE(diagnostics->wait(std::chrono::seconds(60)).exited);
}

// The operator's code shown beside its name belongs to that operator: a
// network report that names another operator without a code shows the new
// name alone. The main program's side of the channel is this test's.
TEST(DiagnosticProgram, ANewOperatorWithoutACodeShowsNoOldCode) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  ServingThread mainProgram([](IpcMessage& message) {
    if (message.code() != ipc::kRequestDeviceSnapshot) return ipc::kIpcOk;
    message.rewind();
    for (int32_t value : {20, 0, 80, 1}) message.writeInt(value);  // signal, battery, registered
    message.writeText(u"Alpha Net");
    message.writeText(u"00101");
    return ipc::kIpcOk;
  });
  auto diagnostics = startDiagnostics();
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"Alpha Net (00101)") != nullptr; }));
  auto send = [&](int32_t code, const std::function<void(IpcMessage&)>& write) {
    IpcMessage message(mainProgram.callbackArea(), code);
    write(message);
    EXPECT_EQ(mainProgram.sendCallback(message, 10000), ipc::kIpcOk) << code;
  };
  send(ipc::kCallbackNetwork, [](IpcMessage& message) {
    message.writeInt(1);
    message.writeText(u"Beta Net");
    message.writeText(u"");
  });
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"Beta Net") != nullptr; }))
      << (MainProgramFixture::findWindow(u"Static", u"Beta Net (00101)") ? "the old code stayed" : "");
  send(ipc::kCallbackClosing, [](IpcMessage&) {});
  EXPECT_TRUE(diagnostics->wait(std::chrono::seconds(60)).exited);
}

// The main program waits at most 200 ms for each callback to be taken and
// then sends the next over it: rows that come while the window's thread is
// busy with the tests must not hold the channel up, or all but the last are
// lost. The main program's side of the channel is this test's; it holds the
// hardware test's request while it sends three rows.
TEST(DiagnosticProgram, RowsSentWhileTheTestsWaitForTheMainProgramAreAllShown) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  std::promise<void> asked, release;
  std::shared_future<void> released = release.get_future().share();
  ServingThread mainProgram([&](IpcMessage& message) {
    message.rewind();
    if (message.code() == ipc::kRequestDeviceSnapshot) {
      for (int32_t value : {20, 0, 80, 1}) message.writeInt(value);
      message.writeText(u"Alpha Net");
      message.writeText(u"00101");
    } else if (message.code() == ipc::kRequestHardwareTest) {
      asked.set_value();
      released.wait_for(std::chrono::seconds(10));
      message.writeInt(0);
      message.writeText(u"no modem here");
    }
    return ipc::kIpcOk;
  });
  auto diagnostics = startDiagnostics();
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"Alpha Net (00101)") != nullptr; }));
  std::future<HWND> results = std::async(std::launch::async, [] {
    return diagnostictest::runTests(windowsTitled(u"Diagnostics")[0]);
  });
  ASSERT_EQ(asked.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const std::pair<int32_t, std::u16string> rows[] = {{5, u"HDX 9.9.9"}, {6, u"123456789012345"}, {10, u"B7"}};
  for (const auto& [item, text] : rows) {
    IpcMessage message(mainProgram.callbackArea(), ipc::kCallbackInformation);
    message.writeInt(item);
    message.writeText(text.c_str());
    EXPECT_EQ(mainProgram.sendCallback(message, 200), ipc::kIpcOk) << "row " << item << " was not taken in time";
  }
  release.set_value();
  ASSERT_NE(results.get(), nullptr);
  for (const auto& [item, text] : rows) {
    EXPECT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Static", text.c_str()) != nullptr; }))
        << "row " << item << " is not shown";
  }
  IpcMessage closing(mainProgram.callbackArea(), ipc::kCallbackClosing);
  mainProgram.sendCallback(closing, 10000);
  EXPECT_TRUE(diagnostics->wait(std::chrono::seconds(60)).exited);
}

TEST(DiagnosticProgram, WithoutTheMainProgramItSaysSoAndEnds) {
  MainProgramFixture handheld(ChanmuxModem::unlockedSim());
  auto diagnostics = startDiagnostics();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"HDX is either not running or not responding.", u"OK"));
  const auto outcome = diagnostics->wait(std::chrono::seconds(60));
  EXPECT_TRUE(outcome.exited);
  EXPECT_TRUE(windowsTitled(u"Diagnostics").empty());
}

}  // namespace
