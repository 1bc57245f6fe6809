#include "MainProgramFixture.h"

#include <gtest/gtest.h>

#include "ScriptedMessageBoxes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "DeviceManager.h"
#include "Folders.h"
#include "JacketDisk.h"
#include "hdk/CePath.h"
#include "hdk/Device.h"
#include "hdk/DeviceLog.h"
#include "SharedWindows.h"
#include "hdk/Input.h"
#include "hdk/Text.h"
#include "modem/ModemTrace.h"
#include "win32/commandbar.h"
#include "win32/files.h"
#include "win32/registry.h"
#include "win32/user.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

fs::path hostPathOf(const std::u16string& cePath) {
  hdk::ResolvedPath resolved;
  hdk::resolveCePath(cePath, resolved);
  return resolved.host;
}

// The windows on the screen, topmost first, with the one in front and the
// one holding the pen: what a person would have seen when a test failed
// (a window that never showed, or showed and went at once).
void printScreenWindows() {
  auto windows = hdk::user::SharedWindows::all();
  std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.second.z > b.second.z; });
  std::fprintf(stderr, "windows on the screen (foreground 0x%x, pen held by 0x%x):\n",
               hdk::user::SharedWindows::value("foreground"), hdk::user::SharedWindows::value("capture"));
  for (const auto& [handle, record] : windows) {
    if (record.style & WS_CHILD) continue;
    std::fprintf(stderr, "  0x%x %s \"%s\" \"%s\" process %u at (%d,%d)-(%d,%d)\n", handle,
                 (record.style & WS_VISIBLE) ? "shown " : "hidden", hdk::toUtf8(record.className).c_str(),
                 hdk::toUtf8(record.title).c_str(), record.pid, record.rect[0], record.rect[1], record.rect[2],
                 record.rect[3]);
  }
}

// What the simulated modem heard and said last: the host's side of a start
// or a recovery that went wrong, as a run that failed once left it.
constexpr size_t kModemLinesShown = 300;

void printModemTrace() {
  const std::vector<std::string> lines = hdk::sim::recentTrace();
  if (lines.empty()) return;
  std::fprintf(stderr, "the modem's last %zu lines (ms, channel, < from the host, > to it):\n", lines.size());
  for (const std::string& line : lines) std::fprintf(stderr, "  %s\n", line.c_str());
}

}  // namespace

void pollPause() {
  // Failures are seen as they happen even when a test is cut short.
  static const bool unbuffered = std::setvbuf(stdout, nullptr, _IONBF, 0) == 0;
  (void)unbuffered; std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

MainProgramFixture::MainProgramFixture(hdk::sim::ModemSettings settings, DiskContents disk)
    : modem_(std::make_unique<ChanmuxModem>(std::move(settings))),
      server_(std::make_unique<hdk::devices::DeviceServer>(hdk::devices::DeviceManager::host())) {
  hdk::sim::keepRecentTrace(kModemLinesShown);
  server_->start();
  layOut(disk);
}

MainProgramFixture::MainProgramFixture(DiskContents disk)
    : device_(std::make_unique<hdk::testing::TempDevice>()),
      jacketHost_(std::make_unique<hdk::testing::JacketHostProcess>(JACKET_HOST, HOSTUTIL_PATH)) {
  if (jacketHost_->ready()) jacketHost_->command("jacket");
  layOut(disk);
}

MainProgramFixture::~MainProgramFixture() {
  if (::testing::Test::HasFailure()) {
    printScreenWindows();
    printModemTrace();
  }
  // Every box a program showed was answered on the screen.
  EXPECT_TRUE(hdk::testing::noMessageBoxOnScreen());
  // A program killed in the middle of a read through the device manager
  // would leave the server waiting for its driver call.
  if (HWND running = FindWindowW(nullptr, u"Halcyon Deck Software")) PostMessageW(running, WM_CLOSE, 0, 0);
  for (auto& program : programs_) wait(program.get());
  if (server_) server_->stop();
}

fs::path MainProgramFixture::devicePath() const { return hdk::deviceDirectory(); }

void MainProgramFixture::layOut(const DiskContents& disk) {
  const fs::path staging = devicePath() / "staging";
  fs::create_directories(staging);
  const fs::path deliverables(HDK_DELIVERABLES);
  fs::copy_file(deliverables / "Halcyon Deck.exe", staging / "Halcyon Deck.exe");
  if (disk.library) fs::copy_file(deliverables / "RadioCore.dll", staging / "RadioCore.dll");
  // The GSM library the main program loads, as the installer left it in
  // \Windows: present whether or not the jacket's disk still holds its own.
  const fs::path windows = devicePath() / "fs" / "Windows";
  fs::create_directories(windows);
  fs::copy_file(deliverables / "RadioCore.dll", windows / "RadioCore.dll", fs::copy_options::overwrite_existing);
  for (const std::string& module : disk.modules) {
    // Only the modules the build still makes stand-ins for; an older
    // stand-in's file left in the build folder does not count.
    const bool hasStandIn = std::string_view(SHELL_STANDIN_FILES).find("/" + module + "/") != std::string_view::npos;
    const bool built = (disk.launcher && module == "Launcher.hdm") ||
                       std::find(disk.built.begin(), disk.built.end(), module) != disk.built.end();
    fs::copy_file(hasStandIn && !built ? fs::path(SHELL_STANDIN_MODULES) / module : deliverables / module,
                  staging / module);
  }
  if (disk.launcher) fs::copy(deliverables / "Launcher Skins", staging / "Launcher Skins", fs::copy_options::recursive);
  if (std::find(disk.built.begin(), disk.built.end(), "Voice.hdm") != disk.built.end()) {
    fs::copy(deliverables / "Voice Skins", staging / "Voice Skins", fs::copy_options::recursive);
  }
  // The handheld's help viewer and the English help page, where the
  // programs' help links find it.
  fs::copy_file(HELP_VIEWER, windows / "peghelp.exe", fs::copy_options::overwrite_existing);
  fs::create_directories(staging / "en" / "Help");
  fs::copy_file(deliverables / "en" / "Help" / "hdx.htm", staging / "en" / "Help" / "hdx.htm");
  if (!disk.languageFolder.empty()) {
    fs::copy(deliverables / disk.languageFolder, staging / disk.languageFolder,
             fs::copy_options::recursive | fs::copy_options::skip_existing);
  }
  hdk::layout::layOutJacketDisk(staging, u"en");
  if (disk.lcid != 0) {
    HKEY international = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\International", 0, nullptr, 0, 0, nullptr,
                        &international, nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(international, u"LCID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&disk.lcid),
                     sizeof(disk.lcid));
      RegCloseKey(international);
    }
  }
  // The program folder, where the library keeps its files, as the installer
  // leaves it: named in the handheld's language (set above).
  const std::u16string program = GetFolderPath(FOLDER_PROGRAM);
  for (size_t end = program.find(u'\\', 1);; end = program.find(u'\\', end + 1)) {
    CreateDirectoryW(program.substr(0, end).c_str(), nullptr);
    if (end == std::u16string::npos) break;
  }
  fs::remove_all(staging);
}

hdk::testing::ChildProcess* MainProgramFixture::start(const std::string& commandLine, const char* clockScale) {
  const std::string program = hostPathOf(u"\\Velmor Disk\\Halcyon Deck.exe").string();
  std::vector<std::string> args;
  if (!commandLine.empty()) args.push_back(commandLine);
  const char* previous = std::getenv("HDK_CLOCK_SCALE");
  const std::string kept = previous ? previous : "";
  if (clockScale) setenv("HDK_CLOCK_SCALE", clockScale, 1);
  auto child = std::make_unique<hdk::testing::ChildProcess>(program, args);
  if (clockScale) {
    if (previous) {
      setenv("HDK_CLOCK_SCALE", kept.c_str(), 1);
    } else {
      unsetenv("HDK_CLOCK_SCALE");
    }
  }
  programs_.push_back(std::move(child));
  return programs_.back().get();
}

hdk::testing::ChildProcess::Outcome MainProgramFixture::wait(hdk::testing::ChildProcess* program) {
  if (std::find(ended_.begin(), ended_.end(), program) != ended_.end()) return {};
  ended_.push_back(program);
  return program->wait(std::chrono::seconds(60));
}

std::string MainProgramFixture::log() const {
  std::ifstream in(hdk::deviceLogFile());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int MainProgramFixture::logCount(const std::string& line) const {
  const std::string text = log();
  int count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
  return count;
}

bool MainProgramFixture::logShows(const std::string& line, int count, std::chrono::milliseconds bound) const {
  return waitUntil([&] { return logCount(line) >= count; }, bound);
}

HWND MainProgramFixture::mainWindow(std::chrono::milliseconds bound) const {
  HWND window = nullptr;
  waitUntil([&] { return (window = FindWindowW(nullptr, u"Halcyon Deck Software")) != nullptr; }, bound);
  return window;
}

HWND MainProgramFixture::findWindow(const std::u16string& className, const std::u16string& text, RECT* screen,
                                    DWORD style) {
  const auto windows = hdk::user::SharedWindows::all();
  auto recordOf = [&](uint32_t handle) -> const hdk::user::WindowRecord* {
    for (const auto& [h, record] : windows) {
      if (h == handle) return &record;
    }
    return nullptr;
  };
  for (const auto& [handle, record] : windows) {
    if (record.className != className || record.title != text) continue;
    if (!(record.style & WS_VISIBLE) || (record.style & style) != style) continue;
    RECT rect{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
    // A child's place is in its parent's client area.
    bool shown = true;
    for (const hdk::user::WindowRecord* parent = recordOf(record.parent); parent && shown;
         parent = recordOf(parent->parent)) {
      shown = (parent->style & WS_VISIBLE) != 0;
      rect.left += parent->rect[0];
      rect.right += parent->rect[0];
      rect.top += parent->rect[1];
      rect.bottom += parent->rect[1];
      if (!(parent->style & WS_CHILD)) break;
    }
    if (!shown) continue;
    if (screen) *screen = rect;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
  }
  return nullptr;
}

int MainProgramFixture::windowCount(const std::u16string& text) {
  const auto windows = hdk::user::SharedWindows::all();
  return static_cast<int>(
      std::count_if(windows.begin(), windows.end(), [&](const auto& window) { return window.second.title == text; }));
}

bool MainProgramFixture::tapAt(int x, int y) { return hdk::input::tap(POINT{x, y}); }

bool MainProgramFixture::tapMenuBar(int xOffset) {
  RECT bar{};
  bool found = false;
  uint32_t top = 0;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className != TOOLBARCLASSNAMEW || !(record.style & WS_VISIBLE) || record.rect[1] < 280) continue;
    if (found && record.z < top) continue;
    found = true;
    top = record.z;
    bar = RECT{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
  }
  return found && tapAt(bar.left + xOffset, (bar.top + bar.bottom) / 2);
}

bool MainProgramFixture::tap(HWND window) {
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)) != window) continue;
    RECT screen{};
    if (!findWindow(record.className, record.title, &screen)) return false;
    return tapAt((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
  }
  return false;
}

bool MainProgramFixture::type(const std::u16string& text) {
  bool ok = true;
  for (char16_t c : text) ok = hdk::input::character(c) && ok;
  return ok;
}

}  // namespace shelltest
