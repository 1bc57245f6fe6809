// A person's run on a fresh handheld, measured once: from the start of the
// boot script to the PIN screen (the layout, the install, the restart and the
// main program's start, with the simulated modem's own waits in it), and the
// resident memory of "Halcyon Deck.exe" once the PIN is in and the modules
// of the launcher have been opened.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HandheldProcess.h"
#include "MainProgramFixture.h"
#include "TempDevice.h"
#include "hdk/Device.h"
#include "hdk/TitleBar.h"
#include "win32/input.h"
#include "win32/user.h"

namespace {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;

// The resident set of the handheld's main program in kB, 0 when none runs.
long mainProgramResidentKb() {
  long kb = 0;
  for (pid_t pid : HandheldProcess::processesNamed("Halcyon Deck.exe")) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmRSS:", 0) == 0) kb = std::stol(line.substr(6));
    }
  }
  return kb;
}

bool tapKeys(const std::u16string& captions) {
  for (char16_t caption : captions) {
    HWND key = MainProgramFixture::findWindow(u"Button", std::u16string(1, caption));
    if (!key || !MainProgramFixture::tap(key)) return false;
  }
  HWND ok = MainProgramFixture::findWindow(u"Button", u"OK");
  return ok && MainProgramFixture::tap(ok);
}

void PersonsRun(benchmark::State& state) {
  for (auto _ : state) {
    hdk::testing::TempDevice device;
    const auto start = std::chrono::steady_clock::now();
    auto handheld = std::make_unique<HandheldProcess>(RUN_HANDHELD, std::vector<std::string>{BUILD_DIR});
    if (!waitUntil([] { return MainProgramFixture::findWindow(u"Static", u"SIM PIN") != nullptr; },
                   std::chrono::minutes(5))) {
      state.SkipWithError("the PIN screen never showed");
      return;
    }
    state.counters["pin_screen_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    RECT launcher{};
    if (!tapKeys(u"1234") ||
        !waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher) != nullptr; })) {
      state.SkipWithError("the launcher never showed");
      return;
    }
    // The launcher's modules (the phone and the messages buttons of its
    // Grey skin, 100 x 62 at (12, 64) and (128, 64)) opened in turn; OK in
    // the title bar brings the launcher back between them. The main program
    // loads every other module at its start.
    for (int x : {62, 178}) {
      HWND shown = MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar");
      waitUntil([&] {
        MainProgramFixture::tapAt(launcher.left + x, launcher.top + 95);
        return waitUntil([&] { return GetForegroundWindow() != shown; }, std::chrono::seconds(5));
      });
      const RECT ok = hdk::titlebar::kOkButton;
      MainProgramFixture::tapAt((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
      waitUntil([&] { return GetForegroundWindow() == shown; }, std::chrono::seconds(10));
    }
    state.counters["resident_MB"] = static_cast<double>(mainProgramResidentKb()) / 1024.0;
  }
}

BENCHMARK(PersonsRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
