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
      std::this_thread::sleep_for(100us);
    }
  }
  return true;
}

void BM_CommandThroughChanmux(benchmark::State& state) {
  ChanmuxModem modem;
  if (!modem.isReady() || !EventReceiver::get().create().isOk()) {
    state.SkipWithError("Chanmux.dll could not be stood up");
    return;
  }
  QuietListener listener;
  SerialChannel channel(listener);
  {
    Driver driver(channel, listener);
    if (!driver.start().isOk() || !pumpUntil([&] { return listener.lastStatus == 16; })) {
      state.SkipWithError("the driver did not reach the registered modem");
    } else {
      driver.startRunning();
      int completed = 0;
      for (auto _ : state) {
        const int before = completed;
        Command::submit(new SignalQuery(completed));
        if (!pumpUntil([&] { return completed > before; })) {
          state.SkipWithError("a command did not complete");
          break;
        }
      }
      state.SetItemsProcessed(completed);
    }
  }
  EventReceiver::get().destroy();
}
BENCHMARK(BM_CommandThroughChanmux)->MeasureProcessCPUTime()->UseRealTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
