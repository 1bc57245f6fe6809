// The main program as its own process of a fresh handheld: the jacket disk
// laid out with the program, the GSM library and stand-in modules, the
// multiplexer driver and the simulated modem hosted by the test's device
// manager, and the handheld's log read for what the program and the modules
// did.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

#include "ChanmuxModem.h"
#include "ChildProcess.h"
#include "DeviceServer.h"
#include "HangReport.h"
#include "JacketHostProcess.h"
#include "TempDevice.h"
#include "modem/ModemSettings.h"
#include "win32/types.h"
#include "win32/user.h"

namespace shelltest {

struct DiskContents {
  bool library = true;                  // RadioCore.dll on the jacket disk
  // The radio library's test modules stand in for modules not built yet;
  // the built module is taken where none stands in (the status strip).
  std::vector<std::string> modules = {"Launcher.hdm", "Statusstrip.hdm"};
  // The built launcher with the carried skins instead of its stand-in.
  bool launcher = false;
  // A translated language: its folder of language files ("de") on the disk
  // and its locale (1031) as the handheld's language; English when empty.
  std::string languageFolder;
  DWORD lcid = 0;
  // Modules of `modules` taken from the built deliverables although a
  // stand-in exists.
  std::vector<std::string> built;
};

class MainProgramFixture {
 public:
  // The handheld with the driver and modem running.
  explicit MainProgramFixture(hdk::sim::ModemSettings settings, DiskContents disk = {});
  // A handheld whose jacket is in its slot but whose multiplexer driver was
  // never loaded (the jacket hosted by a device-manager process of its own).
  explicit MainProgramFixture(DiskContents disk);
  ~MainProgramFixture();

  // Starts "Halcyon Deck.exe" from the jacket disk; a clock scale makes the
  // program's waits pass faster. The fixture keeps the process and, at its
  // end, closes a program still running as another program would.
  hdk::testing::ChildProcess* start(const std::string& commandLine = {}, const char* clockScale = nullptr);
  // Waits (bounded) for a started program to end; once only per program.
  hdk::testing::ChildProcess::Outcome wait(hdk::testing::ChildProcess* program);
  std::string log() const;
  // Waits (bounded) until the log holds `line` `count` times.
  bool logShows(const std::string& line, int count = 1,
                std::chrono::milliseconds bound = std::chrono::seconds(60)) const;
  int logCount(const std::string& line) const;
  // The main window of a running instance, waited for.
  HWND mainWindow(std::chrono::milliseconds bound = std::chrono::seconds(60)) const;

  ChanmuxModem* modem() { return modem_.get(); }

  // Another process's window by its class and text, with its place on the
  // screen (children placed through their parents); null when none shows.
  // With `style`, only a window that has all of those style bits.
  static HWND findWindow(const std::u16string& className, const std::u16string& text, RECT* screen = nullptr,
                         DWORD style = 0);
  // How many windows of any process carry the text.
  static int windowCount(const std::u16string& text);
  // Pen down and up at the middle of the window, as a person taps.
  static bool tap(HWND window);
  static bool tapAt(int x, int y);
  // Taps the menu bar at the foot of the screen, `xOffset` pixels from its
  // left: the frontmost command bar there (a command bar is a pop-up of its own).
  static bool tapMenuBar(int xOffset);
  // Keys typed on the hardware keyboard (or the input panel).
  static bool type(const std::u16string& text);
  std::filesystem::path devicePath() const;

 private:
  void layOut(const DiskContents& disk);

  std::unique_ptr<ChanmuxModem> modem_;
  // The test's device manager serves the main program's process.
  std::unique_ptr<hdk::devices::DeviceServer> server_;
  std::unique_ptr<hdk::testing::TempDevice> device_;
  std::unique_ptr<hdk::testing::JacketHostProcess> jacketHost_;
  std::vector<std::unique_ptr<hdk::testing::ChildProcess>> programs_;
  std::vector<hdk::testing::ChildProcess*> ended_;
  // Last, so that a hang while the programs above are closed is reported too.
  hdk::testing::HangReport hangReport_{[this] { return log(); }};
};

void pollPause();

// Until `condition` holds or the bound passes; the last answer.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    pollPause();
  }
  return true;
}

}  // namespace shelltest

namespace shelltest {

// The handheld's screen as the shell composes it (taken by the screenshot
// program of the handheld): 240 x 320 pixels 0x00RRGGBB, top row first.
std::vector<uint32_t> screenPixels();
// The task bar's rows at the top of the screen. The status strip's icons
// there follow the simulated network (signal, GPRS attach) on their own time,
// so the pictures of a program's window leave these rows out; the task bar's
// own picture takes them in (first row 0).
inline constexpr int kTaskBarRows = 26;
// One look: whether the screen matches the checked-in picture under the
// picture rule (GoldenPicture.h), leaving out the `masked` areas (screen
// pixels): what follows the time of day or a running call. The picture kept
// for a look shows them grey.
bool screenShows(const std::string& goldenPng, const std::vector<RECT>& masked = {}, int firstRow = kTaskBarRows);
// Waits (bounded) until the screen matches the checked-in picture `name`.
bool screenMatches(const char* name, int firstRow = kTaskBarRows);
// The same with a checked-in picture of another folder.
bool screenMatches(const std::string& goldenDir, const char* name, int firstRow = kTaskBarRows);
bool screenMatches(const std::string& goldenDir, const char* name, const std::vector<RECT>& masked,
                   int firstRow = kTaskBarRows);

}  // namespace shelltest
