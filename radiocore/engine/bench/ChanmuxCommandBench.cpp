// CPU of the whole process per AT command: the engine, Chanmux.dll under the
// device manager and the simulated modem (which answers at once) all in this
// process, so that no socket round trip is counted. The engine's 100 ms polls
// of an empty port make each command take real time; the figure to read is
// the process CPU per iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AtStream.h"
#include "ChanmuxModem.h"
#include "Command.h"
#include "DecimalField.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "SerialChannel.h"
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
  ChanmuxModem modem_;
  QuietListener listener_;
  SerialChannel channel_{listener_};
  Driver driver_{channel_, listener_};
};

void BM_CommandThroughChanmux(benchmark::State& state) {
  RunningEngine engine;
  if (engine.error != nullptr) {
    state.SkipWithError(engine.error);
    return;
  }
  int completed = 0;
  for (auto _ : state) {
    const int before = completed;
    Command::submit(new SignalQuery(completed));
    if (!runMessagesUntil([&] { return completed > before; })) {
      state.SkipWithError("a command did not complete");
      break;
    }
  }
  state.SetItemsProcessed(completed);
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
