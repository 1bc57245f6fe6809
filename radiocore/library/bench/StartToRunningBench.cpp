// From GSM::initLibrary to a running device (status 17) on the simulated
// modem, which answers at once: the AT lines the start exchanges and the
// process CPU time it costs (the layer's clock runs fast, so the device's own
// pauses cost nothing; the user-interface loop sleeps between its walks).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "../tests/ModemChannel.h"
#include "../tests/ProgramFolder.h"
#include "DeviceImpl.h"
#include "EventReceiver.h"
#include "Library.h"
#include "LibraryChannel.h"
#include "TempDevice.h"
#include "hdk/Clock.h"
#include "win32/user.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool pumpUntilRunning() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (GSM::device.getStatus() == DeviceImpl::cRunning) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void StartToRunning(benchmark::State& state) {
  setenv("HDK_CLOCK_SCALE", "1000", 1);
  hdk::clock::useScaledClock();
  double lines = 0;
  double cpu = 0;
  for (auto _ : state) {
    hdk::testing::TempDevice device;
    makeProgramFolder();
    hdk::sim::ModemSettings settings;
    settings.pinEnabled = false;
    settings.registrationDelay = hdk::sim::Milliseconds(0);
    settings.simReadyDelay = hdk::sim::Milliseconds(0);
    ModemChannel channel(settings);
    QuietChannel quiet;
    setLibraryChannels(&channel, &quiet);
    const double before = cpuSeconds();
    GSM::initLibrary();
    if (!pumpUntilRunning()) state.SkipWithError("the device did not reach status 17");
    cpu += cpuSeconds() - before;
    const std::string written = channel.written();
    lines += static_cast<double>(std::count(written.begin(), written.end(), '\r'));
    GSM::exitLibrary();
    EventReceiver::get().destroy();
    setLibraryChannels(nullptr, nullptr);
  }
  state.counters["at_lines"] = benchmark::Counter(lines, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(StartToRunning)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
