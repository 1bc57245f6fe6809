// The firmware road end to end: a process of the desktop side, with its own
// directory, reaches this handheld's remote-call host over the link, stages
// Flasher.dll, the flasher and its images, and runs the flasher, which writes
// the simulated modem's firmware through the real multiplexer and gives the
// port back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ChildProcess.h"
#include "DeviceManager.h"
#include "DeviceServer.h"
#include "FlashBench.h"
#include "RemoteCallHost.h"
#include "hdk/HandheldSettings.h"
#include "modem/FirmwareImage.h"

namespace firmware::testing {
namespace {

using namespace std::chrono_literals;

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The desktop's own side: a directory and an environment of its own, joined
// to the handheld of this test.
class DesktopSide {
 public:
  explicit DesktopSide(const std::filesystem::path& handheld)
      : path_(std::filesystem::temp_directory_path() / ("desktop-" + std::to_string(::getpid()))),
        handheld_(handheld.string()) {
    std::filesystem::create_directories(path_);
  }
  ~DesktopSide() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  // Runs a program of the desktop; the environment is the desktop's for the
  // program only.
  hdk::testing::ChildProcess::Outcome run(const std::string& program, const std::vector<std::string>& args,
                                          const std::string& output) {
    hdk::testing::ChildProcess child(program, args, output,
                                     {"HALCYON_DEVICE=" + path_.string(), "HALCYON_RAPI_LINK=" + handheld_});
    return child.wait(std::chrono::seconds(240));
  }

 private:
  std::filesystem::path path_;
  std::string handheld_;
};

TEST(FirmwareRoadTest, TheDesktopFlashesTheModemThroughTheLink) {
  FlashBench bench(Route::Multiplexer);
  ASSERT_TRUE(bench.ready());
  // The flasher is a process of its own: it reaches the multiplexer and the
  // jacket through this process's device manager.
  hdk::devices::DeviceServer devices(hdk::devices::DeviceManager::host());
  ASSERT_TRUE(devices.start());
  hdk::rapi::RemoteCallHost host;
  ASSERT_TRUE(host.start());

  // A German handheld: the desktop stages the flasher's German texts too.
  ASSERT_TRUE(hdk::settings::setLocale(0x0407));
  DesktopSide desktop(bench.device());
  const hdk::sim::FirmwareIdentity fresh{"HDX 3.37", "3.37.00"};
  writeFile(desktop.path() / "preloader.bin", hdk::sim::makePreloaderImage(5, 64));
  writeFile(desktop.path() / "firmware.adi", hdk::sim::makeFirmwareImage(fresh, 5 * 4096 + 17));
  const std::string output = (desktop.path() / "road.txt").string();
  auto outcome = desktop.run(ROAD_CLIENT_PATH,
                             {FLASHER_DLL_PATH, FLASHER_EXE_PATH, (desktop.path() / "preloader.bin").string(),
                              (desktop.path() / "firmware.adi").string(), GERMAN_FLASHER_TEXTS_PATH},
                             output);
  std::ifstream printed(output);
  std::string log{std::istreambuf_iterator<char>(printed), {}};
  ASSERT_TRUE(outcome.exited) << log;
  EXPECT_EQ(outcome.exitCode, 0) << log;
  for (const char* line : {"port available 1\n", "language 1\n", "language file staged\n", "flasher ended 0 "})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;

  // The staged files are gone from the handheld, the port is the
  // multiplexer's again and the modem runs the new firmware.
  auto temp = bench.device() / "fs" / "Temp";
  EXPECT_FALSE(std::filesystem::exists(temp / "HD Firmware.exe"));
  EXPECT_FALSE(std::filesystem::exists(temp / "HD FirmwareLang.dll"));
  EXPECT_FALSE(std::filesystem::exists(temp / "Flasher.Dll"));
  for (int i = 0; i < 1000; ++i) {
    if (bench.withModem([](hdk::sim::Modem& m) { return !m.bootLoader().firmwareMayStart(); })) break;
    std::this_thread::sleep_for(10ms);
  }
  // The GSM library's start on the handheld: the multiplexer comes up, and
  // the modem names its new firmware on the command channel.
  ASSERT_TRUE(bench.startMultiplexer());
  EXPECT_NE(bench.askModem("AT+CGMR\r").find("\r\nHDX 3.37\r\n"), std::string::npos);
  host.stop();
  EXPECT_EQ(host.sessionsEnded(), 1);
}

}  // namespace
}  // namespace firmware::testing
