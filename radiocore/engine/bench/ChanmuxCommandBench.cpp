// One command through the library against the same exchange written and
// read on the multiplexer's AT port by hand, both on a real-time line: the
// engine, Chanmux.dll under the device manager and the simulated modem all in
// this process, so that no socket round trip is counted. The ratio says what
// the library adds to an exchange; the process CPU per command is the other
// figure to read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "AtStream.h"
#include "ChanmuxModem.h"
#include "Command.h"
#include "DecimalField.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "SerialChannel.h"
#include "MultiplexerControlCodes.h"
#include "win32/files.h"
#include "win32/user.h"

namespace {

using namespace std::chrono_literals;

class QuietListener : public AtStreamListener {
 public:
  void postDeviceStatus(int status, const GSM::Result&) override {
    if (status != 0) lastStatus = status;
  }
  void postNetStatus(int, int) override {}
  void postWaitCursor(bool) override {}
  void dispatchUnsolicited(AtStream& stream, int) override { stream.finishResponse(AtStream::cSkipLineAndReset); }
  std::atomic<int> lastStatus{0};
};

class SignalQuery : public Command {
 public:
  explicit SignalQuery(int& completed) : Command(19, cNormalQueue, cKeepWhenSilent), completed_(completed) {}
  void execute(AtStream& stream) override { runQuery(stream, "+CSQ", "+CSQ:", 0); }
  void parseLine(AtStream& stream) override { DecimalField(rssi_, 99).read(stream); }
  void complete() override {
    if (result_.isOk() && rssi_ != 99) ++completed_;
    delete this;
  }

 private:
  int& completed_;
  int rssi_ = 99;
};

bool pumpUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    } else {
      std::this_thread::sleep_for(1ms);
    }
  }
  return true;
}

// The user-interface thread as a program runs it: blocked until its window
// has a message.
bool runMessagesUntil(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) return false;
    DispatchMessageW(&message);
  }
  return true;
}

// The line at the modem's real pace, with its network's delays as they are.
hdk::sim::SteadyClock& realTime() {
  static hdk::sim::SteadyClock clock;
  return clock;
}

// The engine running on Chanmux.dll and the simulated modem, registered.
class RunningEngine {
 public:
  RunningEngine() {
    if (!modem_.isReady() || !EventReceiver::get().create().isOk()) {
      error = "Chanmux.dll could not be stood up";
      return;
    }
    if (!driver_.start().isOk() || !pumpUntil([&] { return listener_.lastStatus == 16; })) {
      error = "the driver did not reach the registered modem";
      return;
    }
    driver_.startRunning();
  }
  ~RunningEngine() {
    driver_.stopAndWait();
    EventReceiver::get().destroy();
  }

  const char* error = nullptr;

 private:
  ChanmuxModem modem_{chanmux::testing::ChanmuxHost::unlockedSim(1), hdk::testing::ClockMode::Scaled, &realTime()};
  QuietListener listener_;
  SerialChannel channel_{listener_};
  Driver driver_{channel_, listener_};
};

// The mean real time of one "AT+CSQ" exchange done by hand on HDX2: once it
// is measured, the library's figure is given as a ratio to it.
double g_bareExchangeUs = 0;

void BM_ExchangeByHandThroughChanmux(benchmark::State& state) {
  ChanmuxModem modem{chanmux::testing::ChanmuxHost::unlockedSim(1), hdk::testing::ClockMode::Scaled, &realTime()};
  HANDLE port = modem.isReady() ? CreateFileW(u"HDX2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                              nullptr)
                                : INVALID_HANDLE_VALUE;
  DWORD returned = 0;
  if (port == INVALID_HANDLE_VALUE ||
      !DeviceIoControl(port, MultiplexerControlCodes::IOCTL_MPX_MODEM_RESTART, nullptr, 0, nullptr, 0, &returned,
                       nullptr) ||
      !DeviceIoControl(port, MultiplexerControlCodes::IOCTL_MPX_ENABLE, nullptr, 0, nullptr, 0, &returned, nullptr)) {
    state.SkipWithError("the multiplexer did not start");
    return;
  }
  chanmux::testing::readsWaitForAFirstOctet(port, 100);
  static const char kCommand[] = "AT+CSQ\r";
  double totalUs = 0;
  int exchanges = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DWORD n = 0;
    if (!WriteFile(port, kCommand, sizeof kCommand - 1, &n, nullptr)) break;
    std::string answer;
    char buffer[128];
    while (answer.find("OK\r\n") == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      if (ReadFile(port, buffer, sizeof buffer, &n, nullptr)) answer.append(buffer, n);
    }
    if (answer.find("OK\r\n") == std::string::npos) {
      state.SkipWithError("an exchange did not complete");
      break;
    }
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ++exchanges;
  }
  CloseHandle(port);
  if (exchanges > 0) g_bareExchangeUs = totalUs / exchanges;
  state.counters["exchange_us"] = g_bareExchangeUs;
}
BENCHMARK(BM_ExchangeByHandThroughChanmux)->Iterations(40)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CommandThroughChanmux(benchmark::State& state) {
  RunningEngine engine;
  if (engine.error != nullptr) {
    state.SkipWithError(engine.error);
    return;
  }
  int completed = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int before = completed;
    Command::submit(new SignalQuery(completed));
    if (!runMessagesUntil([&] { return completed > before; })) {
      state.SkipWithError("a command did not complete");
      break;
    }
  }
  state.SetItemsProcessed(completed);
  const double commandUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() / completed;
  state.counters["command_us"] = commandUs;
  if (g_bareExchangeUs > 0) {
    state.counters["beyond_exchange_us"] = commandUs - g_bareExchangeUs;
    state.counters["ratio_to_exchange"] = commandUs / g_bareExchangeUs;
  }
}
BENCHMARK(BM_CommandThroughChanmux)->MeasureProcessCPUTime()->UseRealTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

// The same process with no command: what its threads' polls cost while a
// command would take its real time. Subtract it from the figure above to see
// the commands' own share.
void BM_IdleThroughChanmux(benchmark::State& state) {
  RunningEngine engine;
  if (engine.error != nullptr) {
    state.SkipWithError(engine.error);
    return;
  }
  for (auto _ : state) std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
}
BENCHMARK(BM_IdleThroughChanmux)->Arg(30000)->MeasureProcessCPUTime()->UseRealTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
