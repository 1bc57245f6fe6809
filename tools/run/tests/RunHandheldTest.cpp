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
#include <cstring>
#include <filesystem>
#include <functional>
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

// The desktop's end of the link to the handheld in `device`, from this
// process: up once the handheld's end answers (bounded).
bool linkTo(const std::string& device) {
  setenv("HALCYON_RAPI_LINK", device.c_str(), 1);
  RAPIINIT init{sizeof(RAPIINIT), CreateEventW(nullptr, TRUE, FALSE, nullptr), E_FAIL};
  const bool up = CeRapiInitEx(&init) == S_OK && WaitForSingleObject(init.heRapiInit, 60000) == WAIT_OBJECT_0;
  CloseHandle(init.heRapiInit);
  return up;
}

bool writeRemote(const char16_t* path, const std::string& hostFile) {
  const std::string bytes = readText(hostFile);
  HANDLE file = CeCreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = CeWriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  return CeCloseHandle(file) && ok && !bytes.empty();
}

// The desktop's firmware run as far as the flasher's start: Flasher.dll and
// the flasher staged, the flasher run through the link. Without its images
// the flasher says so in a box and waits for its person; the call waits for
// the flasher (on a thread of its own) until the link goes.
std::thread startFlasherOverTheLink() {
  CeCreateDirectory(u"\\Temp", nullptr);
  const std::string deliverables = std::string(BUILD_DIR) + "/deliverables/";
  EXPECT_TRUE(writeRemote(u"\\Temp\\Flasher.Dll", deliverables + "Flasher.dll"));
  EXPECT_TRUE(writeRemote(u"\\Temp\\HD Firmware.exe", deliverables + "Flasher.exe"));
  return std::thread([] {
    auto* paths = static_cast<BYTE*>(LocalAlloc(LPTR, 1044));
    const std::u16string program = u"\\Temp\\HD Firmware.exe", language = u"\\Temp\\HD FirmwareLang.dll";
    std::memcpy(paths, program.data(), program.size() * 2);
    std::memcpy(paths + 522, language.data(), language.size() * 2);
    DWORD size = 0;
    BYTE* reply = nullptr;
    CeRapiInvoke(u"\\Temp\\Flasher.Dll", u"RExecuteFirmwareUpdater", 1044, paths, &size, &reply, nullptr, 0);
    if (reply) LocalFree(reply);
  });
}

class RunHandheldTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Whatever a failure left running goes with the test.
    if (script_ > 0) {
      killpg(script_, SIGKILL);
      waitpid(script_, nullptr, 0);
    }
    for (pid_t pid : processesOf(device_.path().string())) kill(pid, SIGKILL);
    // The desktop's call ends with the handheld's end of the link.
    if (call_.joinable()) call_.join();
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

  // The handheld's processes that run the staged flasher.
  std::vector<pid_t> flashers() {
    std::vector<pid_t> found;
    for (pid_t pid : processesOf(device_.path().string())) {
      const std::string program = readText("/proc/" + std::to_string(pid) + "/cmdline").c_str();
      if (std::filesystem::path(program).filename() == "HD Firmware.exe") found.push_back(pid);
    }
    return found;
  }
  bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(240);
    while (!condition() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return condition();
  }
  int outputCount(const std::string& text) {
    const std::string output = readText(output_);
    int n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
    return n;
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
  // The desktop's call that starts the flasher over the link.
  std::thread call_;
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

// The desktop's firmware update leaves the flasher on the handheld's screen,
// waiting for its person; Ctrl-C ends it with every other process of the
// handheld, on the modem's line alone as with the jacket.
TEST_F(RunHandheldTest, CtrlCEndsTheFlasherTheDesktopStartedOverTheLink) {
  start({"--host-line", "--desktop"});
  ASSERT_TRUE(linkTo(device_.path().string())) << readText(output_);
  call_ = startFlasherOverTheLink();
  EXPECT_TRUE(waitFor([this] { return !flashers().empty(); })) << readText(hdk::deviceLogFile().string());
  interruptAndExpectNothingLeft();
  call_.join();
  CeRapiUninit();
  unsetenv("HALCYON_RAPI_LINK");
}

// With the jacket, the handheld's end of the link is one of its programs: a
// restart ends it and the flasher it started, and the next boot serves the
// link again, on the drivers of that boot (the disk of a jacket put in
// after the restart is found through it).
TEST_F(RunHandheldTest, WithTheJacketARestartEndsTheLinksProgramsAndTheNextBootServesTheLink) {
  start({"--desktop"});
  ASSERT_TRUE(waitFor([this] { return outputCount("\nbooted\n") >= 1; })) << readText(output_);
  // The jacket's installer clears the firmware's leftovers from \Temp as it
  // starts: the desktop stages the flasher once the installer's box says it
  // is done, or the installer may take the staged files away.
  ASSERT_TRUE(waitFor([] {
    return readText(hdk::deviceLogFile().string()).find("Software was successfully updated.") != std::string::npos;
  })) << readText(hdk::deviceLogFile().string());
  ASSERT_TRUE(linkTo(device_.path().string())) << readText(output_);
  call_ = startFlasherOverTheLink();
  ASSERT_TRUE(waitFor([this] { return !flashers().empty(); })) << readText(hdk::deviceLogFile().string());
  const int boots = outputCount("\nbooted\n");
  ASSERT_EQ(write(input_, "restart\n", 8), 8);
  const bool ended = waitFor([this] { return flashers().empty(); });
  EXPECT_TRUE(ended);
  // A flasher left over would hold the desktop's call for good.
  if (!ended)
    for (pid_t flasher : flashers()) kill(flasher, SIGKILL);
  call_.join();
  CeRapiUninit();
  ASSERT_TRUE(waitFor([&] { return outputCount("\nbooted\n") > boots; })) << readText(output_);
  ASSERT_TRUE(linkTo(device_.path().string())) << readText(output_);
  EXPECT_NE(CeGetFileAttributes(u"\\Windows"), INVALID_FILE_ATTRIBUTES);
  CeRapiUninit();
  unsetenv("HALCYON_RAPI_LINK");
  interruptAndExpectNothingLeft();
}

}  // namespace
