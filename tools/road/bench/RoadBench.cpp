// A person's run on a fresh handheld, measured.
//
// BootToThePinScreen: from the start of `tools/hdk run` to the PIN screen
// (its check of the packages and of the build, the layout, the install, the
// restart and the main program's start), as a person meets it. The
// simulated modem and the system wait on purpose along the way (the modem's
// start and registration, the installer's and the library's pauses); every
// such wait runs on the layer's clock, so the boot is repeated with that clock
// run faster by 1, 2, 4 and 8 and the times are fitted to
// time = work + waits / scale: the work, the time the boot costs beyond the
// waits, is the fit at an endless scale (each scale's time the median of
// three boots).
//
// IdleHandheld: the CPU the handheld's processes use, together, over 30 s
// at rest at the PIN screen and then at the launcher, as a share of one core
// and as a ratio to the 1 % a resting handheld may use; with the screen's
// window among them, as a person runs it (under an Xvfb of its own where the
// machine has no display), and the window's own share and wake-ups.
//
// EveryModuleOpen: the resident memory of "Halcyon Deck.exe" once the PIN is
// in and every module of the main program is loaded at once (the launcher and
// the status strip, the phone with its network settings, the messages and the
// phone book, each opened as a person opens it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HandheldProcess.h"
#include "ScriptedMessageBoxes.h"
#include "MainProgramFixture.h"
#include "StatusStripMenu.h"
#include "TempDevice.h"
#include "hdk/Device.h"
#include "win32/input.h"
#include "win32/user.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr int kNetworkSettings = 2101;  // the phone's Tools menu: Network Settings
const std::set<std::string> kModules = {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm",
                                        "Sms.hdm",      "PhoneBook.hdm",   "Carrierset.hdm"};

pid_t mainProgram() {
  const auto running = HandheldProcess::processesNamed("Halcyon Deck.exe");
  return running.size() == 1 ? running.front() : 0;
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The modules the process has mapped.
std::set<std::string> modulesLoaded(pid_t pid) {
  std::set<std::string> loaded;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.rfind('/');
    if (slash != std::string::npos && kModules.count(line.substr(slash + 1))) loaded.insert(line.substr(slash + 1));
  }
  return loaded;
}

bool pinScreenShows() { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") != nullptr; }

// `tools/hdk run` builds and runs build/release of its own tree: the
// benchmark times it only when it was built there itself.
bool runsThisTree() {
  std::error_code ignored;
  return std::filesystem::equivalent(std::filesystem::path(HDK_ROOT) / "build" / "release", BUILD_DIR, ignored);
}

// Boots a fresh handheld through `tools/hdk run` with the layer's clock run
// `scale` times faster; the seconds to its PIN screen, or a negative number
// when it never shows. The screen is looked for every 2 ms, so that
// the look adds next to nothing to the time.
constexpr std::u16string_view kRestartAnnouncement = u"Software was successfully updated.";

double bootToThePinScreen(double scale, std::unique_ptr<HandheldProcess>& handheld) {
  setenv("HDK_CLOCK_SCALE", std::to_string(scale).c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  handheld = std::make_unique<HandheldProcess>(HDK_ROOT "/tools/hdk", std::vector<std::string>{"run"});
  const auto bound = start + std::chrono::minutes(5);
  bool shown = false;
  // The installer's announcement of its restart waits for a person's tap, as
  // on `tools/hdk run`; the tap is part of the boot. It is looked for every
  // 20 ms: how long a person takes to tap is no work of the handheld's.
  for (int look = 0; !(shown = pinScreenShows()) && std::chrono::steady_clock::now() < bound; ++look) {
    if (look % 10 == 0) {
      for (const auto& box : hdk::testing::messageBoxesOnScreen()) {
        if (box.text.find(kRestartAnnouncement) != std::u16string::npos) {
          (void)hdk::testing::answerMessageBox(kRestartAnnouncement, u"OK", std::chrono::seconds(5));
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto end = std::chrono::steady_clock::now();
  unsetenv("HDK_CLOCK_SCALE");
  if (!shown) return -1;
  return std::chrono::duration<double>(end - start).count();
}

void BootToThePinScreen(benchmark::State& state) {
  if (!runsThisTree()) {
    state.SkipWithError("built outside build/release, the tree `tools/hdk run` runs");
    return;
  }
  const std::vector<double> scales = {1, 2, 4, 8};
  // Each scale's time is the median of three boots: one boot slowed by
  // anything else on the machine tilts a fit of four points by tenths.
  constexpr int kBoots = 3;
  for (auto _ : state) {
    // Least squares of the time over 1 / scale.
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0, atScaleOne = 0;
    for (double scale : scales) {
      std::vector<double> times;
      for (int boot = 0; boot < kBoots; ++boot) {
        hdk::testing::TempDevice device;
        std::unique_ptr<HandheldProcess> handheld;
        times.push_back(bootToThePinScreen(scale, handheld));
        if (times.back() < 0) {
          state.SkipWithError("the PIN screen never showed");
          return;
        }
      }
      std::sort(times.begin(), times.end());
      const double seconds = times[kBoots / 2];
      if (scale == 1) atScaleOne = seconds;
      const double x = 1 / scale;
      sumX += x;
      sumY += seconds;
      sumXX += x * x;
      sumXY += x * seconds;
      state.counters["at_scale_" + std::to_string(int(scale)) + "_s"] = seconds;
    }
    const double n = static_cast<double>(scales.size());
    const double waits = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    state.counters["pin_screen_s"] = atScaleOne;
    state.counters["waits_s"] = waits;
    state.counters["beyond_waits_s"] = (sumY - waits * sumX) / n;
  }
}

// The user and system time a process has used, in clock ticks; 0 when gone.
long long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // After the name: state is field 3, utime 14 and stime 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// Voluntary switches of all of a process's threads: each is a sleep the
// process woke from (or will). 0 when gone.
long long wakeUps(pid_t pid) {
  long long count = 0;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) count += std::stoll(line.substr(24));
    }
  }
  return count;
}

// What the handheld's processes use over `window`: the share of one core (in
// percent) of all of them, and of the screen's window alone with its
// wake-ups a second.
struct Rest {
  double cpuPercent = 0;
  double windowCpuPercent = 0;
  double windowWakeUpsPerS = 0;
};

Rest handheldAtRest(std::chrono::seconds window) {
  struct Use {
    long long ticks = 0;
    long long wakeUps = 0;
  };
  auto measure = [] {
    std::map<pid_t, Use> use;
    for (pid_t pid : HandheldProcess::processesNamed("")) {
      if (pid != getpid()) use[pid] = Use{cpuTicks(pid), wakeUps(pid)};
    }
    return use;
  };
  const auto before = measure();
  std::this_thread::sleep_for(window);
  const auto after = measure();
  const auto displays = HandheldProcess::processesNamed("hdk-display");
  long long used = 0, windowUsed = 0, windowWakeUps = 0;
  for (const auto& [pid, now] : after) {
    const auto it = before.find(pid);
    const Use then = it != before.end() ? it->second : Use{};
    used += now.ticks - then.ticks;
    if (std::find(displays.begin(), displays.end(), pid) != displays.end()) {
      windowUsed += now.ticks - then.ticks;
      windowWakeUps += now.wakeUps - then.wakeUps;
    }
  }
  const double seconds = static_cast<double>(window.count());
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  return Rest{100.0 * static_cast<double>(used) / tick / seconds, 100.0 * static_cast<double>(windowUsed) / tick / seconds,
              static_cast<double>(windowWakeUps) / seconds};
}

// A display for the handheld's window, which `tools/hdk run` shows where one
// exists: the benchmark's own, or one of Xvfb started for it (as on a machine
// without a screen, such as CI). None when neither can be had.
class WindowDisplay {
 public:
  WindowDisplay() {
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
      name_ = display;
      return;
    }
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> strings{"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "800x600x24"};
    std::vector<char*> argv;
    for (auto& text : strings) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) server_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    // Xvfb writes its display's number once it takes clients.
    std::string number;
    char c = 0;
    while (server_ && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
  }
  ~WindowDisplay() {
    if (!server_) return;
    unsetenv("DISPLAY");
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  bool exists() const { return !name_.empty(); }

 private:
  pid_t server_ = 0;
  std::string name_;
};

bool tapKey(const std::u16string& caption) {
  return waitUntil([&] {
    HWND key = MainProgramFixture::findWindow(u"Button", caption);
    return key && MainProgramFixture::tap(key);
  });
}

// Taps at a place of the launcher until the foreground leaves it: its
// buttons act once the library reports the network's service.
bool openFromLauncher(HWND launcher, const RECT& place, int x, int y) {
  return waitUntil([&] {
    MainProgramFixture::tapAt(place.left + x, place.top + y);
    return waitUntil([&] { return GetForegroundWindow() != launcher; }, std::chrono::seconds(5));
  });
}

// Boots this tree's handheld in real time to its PIN screen; false, with the
// benchmark told why, when it cannot.
bool bootForAPerson(benchmark::State& state, std::unique_ptr<HandheldProcess>& handheld) {
  if (!runsThisTree()) {
    state.SkipWithError("built outside build/release, the tree `tools/hdk run` runs");
    return false;
  }
  if (bootToThePinScreen(1, handheld) < 0) {
    state.SkipWithError("the PIN screen never showed");
    return false;
  }
  return true;
}

void EveryModuleOpen(benchmark::State& state) {
  for (auto _ : state) {
    hdk::testing::TempDevice device;
    std::unique_ptr<HandheldProcess> handheld;
    if (!bootForAPerson(state, handheld)) return;
    for (char16_t digit : std::u16string(u"1234")) tapKey(std::u16string(1, digit));
    tapKey(u"OK");
    RECT place{};
    HWND launcher = nullptr;
    if (!waitUntil([&] { return (launcher = MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &place)); })) {
      state.SkipWithError("the launcher never showed");
      return;
    }
    // The phone (the Grey skin's button of 100 x 62 at (12, 64)), and its
    // network settings from its Tools menu; then the messages and the phone
    // book from the status strip's menu, each in front of the last.
    if (!openFromLauncher(launcher, place, 62, 95)) {
      state.SkipWithError("the phone never opened");
      return;
    }
    const pid_t program = mainProgram();
    waitUntil([&] {
      PostMessageW(GetForegroundWindow(), WM_COMMAND, kNetworkSettings, 0);
      return waitUntil([&] { return modulesLoaded(program).count("Carrierset.hdm") == 1; }, std::chrono::seconds(5));
    });
    for (const auto& [row, module] : {std::pair{3, "Sms.hdm"}, std::pair{1, "PhoneBook.hdm"}}) {
      waitUntil([&] {
        shelltest::chooseFromStatusStripMenu(row);
        return waitUntil([&] { return modulesLoaded(program).count(module) == 1; }, std::chrono::seconds(5));
      });
    }
    waitUntil([&] { return modulesLoaded(program).size() == kModules.size(); });
    const std::set<std::string> loaded = modulesLoaded(program);
    std::string missing;
    for (const auto& module : kModules) {
      if (!loaded.count(module)) missing += (missing.empty() ? "not loaded: " : ", ") + module;
    }
    state.SetLabel(missing);
    state.counters["modules_loaded"] = static_cast<double>(loaded.size());
    state.counters["resident_MB"] = static_cast<double>(residentKb(program)) / 1024.0;
  }
}

void IdleHandheld(benchmark::State& state) {
  constexpr double kGoalPercent = 1.0;
  constexpr auto kWindow = std::chrono::seconds(30);
  // Long enough for the start's own work (the modem's registration, the
  // library's first queries) to be over.
  constexpr auto kSettle = std::chrono::seconds(10);
  for (auto _ : state) {
    WindowDisplay display;
    if (!display.exists()) state.SetLabel("no display (no DISPLAY, no Xvfb): the window is not measured");
    hdk::testing::TempDevice device;
    std::unique_ptr<HandheldProcess> handheld;
    if (!bootForAPerson(state, handheld)) return;
    if (display.exists() && !waitUntil([] { return !HandheldProcess::processesNamed("hdk-display").empty(); })) {
      state.SkipWithError("the screen's window never started");
      return;
    }
    std::this_thread::sleep_for(kSettle);
    const Rest atPin = handheldAtRest(kWindow);
    for (char16_t digit : std::u16string(u"1234")) tapKey(std::u16string(1, digit));
    tapKey(u"OK");
    if (!waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar") != nullptr; })) {
      state.SkipWithError("the launcher never showed");
      return;
    }
    std::this_thread::sleep_for(kSettle);
    const Rest atLauncher = handheldAtRest(kWindow);
    // The handheld's share includes its window's.
    state.counters["pin_screen_cpu_percent"] = atPin.cpuPercent;
    state.counters["launcher_cpu_percent"] = atLauncher.cpuPercent;
    state.counters["pin_screen_ratio_to_goal"] = atPin.cpuPercent / kGoalPercent;
    state.counters["launcher_ratio_to_goal"] = atLauncher.cpuPercent / kGoalPercent;
    if (display.exists()) {
      state.counters["window_pin_screen_cpu_percent"] = atPin.windowCpuPercent;
      state.counters["window_launcher_cpu_percent"] = atLauncher.windowCpuPercent;
      state.counters["window_pin_screen_wakeups_per_s"] = atPin.windowWakeUpsPerS;
      state.counters["window_launcher_wakeups_per_s"] = atLauncher.windowWakeUpsPerS;
    }
  }
}

BENCHMARK(BootToThePinScreen)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(IdleHandheld)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(EveryModuleOpen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
