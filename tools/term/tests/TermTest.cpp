// hdk-term started where no handheld runs: it says which handheld it looked
// for and leaves the file system as it was. Started on a handheld's serial
// port with lines piped in, it prints every line's answer whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "DeviceManager.h"
#include "DeviceServer.h"
#include "TempDevice.h"
#include "hdk/Text.h"
#include "win32/registry.h"

namespace {

namespace fs = std::filesystem;

struct TermRun {
  int status = -1;
  std::string errors;
};

// Runs hdk-term in `folder` with the given environment prefix, input closed.
TermRun term(const fs::path& folder, const std::string& environment) {
  const fs::path errors = folder.parent_path() / "term.err";
  const std::string command = "cd '" + folder.string() + "' && " + environment + " '" HDK_TERM "' COM9: </dev/null 2>'" +
                              errors.string() + "'";
  TermRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  run.errors.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

TEST(Term, WithoutARunningHandheldItSaysWhichItLookedForAndCreatesNothing) {
  const fs::path base = fs::temp_directory_path() / ("hdk-term-" + std::to_string(::getpid()));
  const fs::path elsewhere = base / "elsewhere";
  fs::create_directories(elsewhere);

  // From another folder: the handheld of the build's own tree is meant.
  const TermRun beside = term(elsewhere, "env -u HALCYON_DEVICE");
  EXPECT_EQ(beside.status, 1);
  EXPECT_NE(beside.errors.find("no handheld runs at "), std::string::npos) << beside.errors;
  EXPECT_NE(beside.errors.find("var/device"), std::string::npos) << beside.errors;

  // A handheld named by HALCYON_DEVICE that does not exist stays so.
  const fs::path named = base / "named";
  const TermRun missing = term(elsewhere, "HALCYON_DEVICE='" + named.string() + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find(named.string()), std::string::npos) << missing.errors;

  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(fs::exists(named));
  fs::remove_all(base);
}

// A modem on a pseudo-terminal that takes its time over each command (as a
// real one does over a network query) and answers it with its own name.
class SlowModem {
 public:
  SlowModem() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = ptsname(master_);
    thread_ = std::thread([this] { run(); });
  }
  ~SlowModem() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
  }
  const std::string& slave() const { return slave_; }

 private:
  void run() {
    std::string line;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char c = 0;
      if (::read(master_, &c, 1) != 1) continue;
      if (c != '\r') {
        line += c;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      const std::string answer = "\r\n" + line + " done\r\n\r\nOK\r\n";
      if (::write(master_, answer.data(), answer.size()) < 0) return;
      line.clear();
    }
  }

  int master_ = -1;
  std::string slave_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(Term, LinesPipedInAllGetTheirAnswersWhole) {
  hdk::testing::TempDevice device;
  SlowModem modem;
  ASSERT_FALSE(modem.slave().empty());
  const fs::path windows = device.path() / "fs" / "Windows";
  fs::create_directories(windows);
  fs::copy_file(HOST_SERIAL_PATH, windows / "hostserial.dll");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\Line", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  auto setText = [&](const WCHAR* name, const std::u16string& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
  };
  setText(u"Prefix", u"COM");
  setText(u"Dll", u"hostserial.dll");
  setText(u"Device", hdk::fromUtf8(modem.slave()));
  const DWORD index = 9;
  RegSetValueExW(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), 4);
  RegCloseKey(key);
  auto& manager = hdk::devices::DeviceManager::host();
  ASSERT_NE(manager.activateDevice(u"Drivers\\BuiltIn\\Line"), nullptr);
  {
    hdk::devices::DeviceServer server(manager);
    ASSERT_TRUE(server.start());
    const fs::path input = device.path() / "lines.txt";
    const fs::path output = device.path() / "term.out";
    std::ofstream(input) << "ATI\nAT+CGMR\nAT+CGSN\n";
    const std::string command = "'" HDK_TERM "' COM9: <'" + input.string() + "' >'" + output.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(output);
    const std::string printed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(printed, "\r\nATI done\r\n\r\nOK\r\n\r\nAT+CGMR done\r\n\r\nOK\r\n\r\nAT+CGSN done\r\n\r\nOK\r\n");
  }
  hdk::devices::DeviceManager::shutdownHost();
}

}  // namespace
