// A person's run: the script `tools/hdk run` ends in lays out a fresh
// handheld and boots it; the installer runs from the jacket disk and restarts
// the handheld once, and the main program asks for the SIM's PIN. Ctrl-C (an
// interrupt to the terminal's foreground process group) ends every process
// of the handheld. With --desktop the desktop side runs beside it, joined
// over the link.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedMessageBoxes.h"
#include "SharedWindows.h"
#include "TempDevice.h"
#include "hdk/Device.h"
#include "hdk/DeviceLog.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/rapi.h"
#include "win32/user.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The processes (other than this one) whose environment names the handheld,
// as their own or (the desktop side) as the one joined over the link.
std::vector<pid_t> processesOf(const std::string& device) {
  std::vector<pid_t> found;
  const std::string wanted = "HALCYON_DEVICE=" + device, joined = "HALCYON_RAPI_LINK=" + device;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0 || pid == getpid()) continue;
    std::ifstream in("/proc/" + std::string(e->d_name) + "/environ", std::ios::binary);
    std::string entry;
    while (std::getline(in, entry, '\0')) {
      if (entry == wanted || entry == joined) {
        // A zombie waiting for this test is no process of the handheld.
        std::string stat = readText("/proc/" + std::string(e->d_name) + "/stat");
        auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') break;
        found.push_back(pid);
        break;
      }
    }
  }
  if (proc) closedir(proc);
  return found;
}

bool pinScreenShows() {
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className == u"Static" && record.title == u"SIM PIN" && (record.style & WS_VISIBLE)) return true;
  }
  return false;
}

// Whether a shown top-level window of the desktop side (its own environment
// in `folder`) has the title: its windows are listed in that folder as a
// handheld's are in its own.
bool showsWindowTitled(const std::string& folder, const std::u16string& title) {
  return hdk::testing::withDeviceDirectory(folder, [&] {
    bool shown = false;
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      shown = shown || (record.title == title && (record.style & WS_VISIBLE) && !(record.style & WS_CHILD));
    }
    return shown;
  });
}

constexpr char16_t kUpdaterTitle[] = u"Halcyon Deck for GSM/GPRS Networks Update Release 3";

class RunHandheldTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Whatever a failure left running goes with the test.
    if (script_ > 0) {
      killpg(script_, SIGKILL);
      waitpid(script_, nullptr, 0);
    }
    for (pid_t pid : processesOf(device_.path().string())) kill(pid, SIGKILL);
    if (input_ >= 0) close(input_);
    if (!output_.empty()) unlink(output_.c_str());
    std::filesystem::remove_all(device_.path().string() + ".desktop");
  }

  // Ctrl-C: the script ends, and every process of the handheld with it.
  void interruptAndExpectNothingLeft() {
    ASSERT_EQ(killpg(script_, SIGINT), 0);
    int status = 0;
    pid_t ended = 0;
    const auto stopBy = Clock::now() + std::chrono::seconds(30);
    while ((ended = waitpid(script_, &status, WNOHANG)) == 0 && Clock::now() < stopBy)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(ended, script_) << "the run did not end on Ctrl-C\n" << readText(output_);
    script_ = -1;
    // A killed process may take a moment to be gone from the process table.
    std::vector<pid_t> left;
    for (int i = 0; i < 100 && !(left = processesOf(device_.path().string())).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the handheld still run, the first " << left.front();
  }

  // Starts the script as a terminal runs a command: a process group of its
  // own in the foreground, its output kept.
  void start(std::vector<std::string> options = {}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    output_ = device_.path().string() + ".run.log";
    script_ = fork();
    ASSERT_GE(script_, 0);
    if (script_ == 0) {
      setpgid(0, 0);
      dup2(fds[0], STDIN_FILENO);
      int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      close(fds[1]);
      setenv("HALCYON_DESKTOP", (device_.path().string() + ".desktop").c_str(), 1);
      std::vector<std::string> words{"bash", RUN_HANDHELD, BUILD_DIR};
      words.insert(words.end(), options.begin(), options.end());
      std::vector<char*> argv;
      for (auto& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execvp("bash", argv.data());
      _exit(127);
    }
    setpgid(script_, script_);
    close(fds[0]);
    input_ = fds[1];
  }

  hdk::testing::TempDevice device_;
  pid_t script_ = -1;
  int input_ = -1;
  std::string output_;
};

TEST_F(RunHandheldTest, BootsToThePinScreenAndCtrlCLeavesNothingRunning) {
  start();
  const auto deadline = Clock::now() + std::chrono::seconds(240);
  while (!pinScreenShows() && Clock::now() < deadline) {
    // The installer announces its restart and waits for the person's OK.
    for (const auto& box : hdk::testing::messageBoxesOnScreen()) {
      if (box.text.find(u"rebooted") != std::u16string::npos) {
        EXPECT_TRUE(hdk::testing::answerMessageBox(box.text, u"OK"));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(pinScreenShows()) << readText(output_) << hdk::testing::noMessageBoxOnScreen().message();
  // The installer restarted the handheld once. (On a heavily loaded machine
  // the main program that the StartUp folder started may not close within
  // the installer's 10 s; the installer then says so and restarts once more,
  // as it must.)
  const std::string handheldLog = readText(hdk::deviceLogFile().string());
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (size_t at = handheldLog.find(text); at != std::string::npos; at = handheldLog.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("handheld: restart "), 1 + count("Autosetup: The running software could not be closed"))
      << handheldLog;

  interruptAndExpectNothingLeft();
}

// The updater's wizard waits for its person: once its first page shows, it
// keeps running, joined to the handheld, until Ctrl-C ends it with the rest.
TEST_F(RunHandheldTest, WithTheDesktopTheUpdaterRunsJoinedOverTheLinkAndCtrlCEndsBoth) {
  // The handheld on the modem's line alone: the desktop side starts the same
  // way in both boots, and this one is quick.
  start({"--host-line", "--desktop"});
  const std::string desktop = device_.path().string() + ".desktop";
  // The updater itself, not the copy that puts it on the desktop's disk
  // (whose command line names it too).
  const auto updaterRuns = [this] {
    for (pid_t pid : processesOf(device_.path().string())) {
      const std::string program = readText("/proc/" + std::to_string(pid) + "/cmdline").c_str();
      if (std::filesystem::path(program).filename() == "KilnApp.exe") return true;
    }
    return false;
  };
  // It checks its own package first (a damaged one shows a box and ends it),
  // then shows its wizard's first page.
  const auto ended = [this] { return readText(output_).find("desktop: KilnApp.exe ended") != std::string::npos; };
  const auto deadline = Clock::now() + std::chrono::seconds(240);
  // Looking at the desktop's windows opens its window store in its folder:
  // only once the script has laid that folder out, or its clearing of the
  // folder meets the store's files and the script stops.
  while (readText(output_).find("KilnApp.exe joined to the handheld") == std::string::npos && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  while (!showsWindowTitled(desktop, kUpdaterTitle) && !ended() && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(showsWindowTitled(desktop, kUpdaterTitle)) << readText(output_) << readText(desktop + "/handheld.log");
  // The handheld's end of the link answers a desktop program.
  setenv("HALCYON_RAPI_LINK", device_.path().c_str(), 1);
  RAPIINIT init{sizeof(RAPIINIT), CreateEventW(nullptr, TRUE, FALSE, nullptr), E_FAIL};
  ASSERT_EQ(CeRapiInitEx(&init), S_OK);
  EXPECT_EQ(WaitForSingleObject(init.heRapiInit, 60000), WAIT_OBJECT_0);
  CloseHandle(init.heRapiInit);
  EXPECT_NE(CeGetFileAttributes(u"\\Windows"), INVALID_FILE_ATTRIBUTES);
  CeRapiUninit();
  unsetenv("HALCYON_RAPI_LINK");
  EXPECT_TRUE(updaterRuns()) << readText(output_);
  EXPECT_FALSE(ended()) << readText(output_);
  // A box the updater shows goes to its side's log.
  EXPECT_EQ(readText(desktop + "/handheld.log"), "");
  interruptAndExpectNothingLeft();
}

}  // namespace
