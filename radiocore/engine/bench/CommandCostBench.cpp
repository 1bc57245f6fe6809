// CPU of the engine's own share of one AT command: submit, queue, write, read
// and parse the answer, complete on the user-interface side. The modem is an
// in-process port that answers at once, so no device or socket is counted.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "AtStream.h"
#include "Command.h"
#include "DecimalField.h"
#include "Driver.h"
#include "EventReceiver.h"

namespace {

constexpr char kAnswer[] = "\r\n+CSQ: 17,99\r\n\r\nOK\r\n";

// Answers every complete command line with the signal-quality answer.
class AnsweringPort : public AtPort {
 public:
  GSM::Result open(const WCHAR*, bool) override { return GSM::Result(); }
  void close() override {}
  bool isClosed() const override { return false; }
  GSM::Result getOpenStatus() const override { return GSM::Result(); }
  GSM::Result write(const BYTE* bytes, DWORD count) override {
    if (count > 0 && bytes[count - 1] == '\r') pending_ = kAnswer;
    return GSM::Result();
  }
  GSM::Result read(BYTE* buffer, DWORD& count, DWORD) override {
    if (pending_.empty()) {
      count = 0;
      return GSM::Result(0, 4213, GSM::Result::cStringId);
    }
    count = static_cast<DWORD>(std::min<size_t>(count, pending_.size()));
    std::memcpy(buffer, pending_.data(), count);
    pending_.erase(0, count);
    return GSM::Result();
  }
  bool waitForData() override { return false; }
  void abort() override {}
  void clearAbort() override {}
  void purge() override {}
  void purgeInput() override {}
  bool enableMultiplexer() override { return true; }
  GSM::Result disableMultiplexer() override { return GSM::Result(); }
  GSM::Result queryCriticalError(DWORD& code) override {
    code = 0;
    return GSM::Result();
  }
  GSM::Result cancelCriticalErrorQuery() override { return GSM::Result(); }

 private:
  std::string pending_;
};

class QuietListener : public AtStreamListener {
 public:
  void postDeviceStatus(int, const GSM::Result&) override {}
  void postNetStatus(int, int) override {}
  void postWaitCursor(bool) override {}
  void dispatchUnsolicited(AtStream& stream, int) override { stream.finishResponse(AtStream::cSkipLineAndReset); }
};

class SignalQuery : public Command {
 public:
  explicit SignalQuery(int& completed) : Command(19, cNormalQueue, cKeepWhenSilent), completed_(completed) {}
  void execute(AtStream& stream) override { runQuery(stream, "+CSQ", "+CSQ:", 0); }
  void parseLine(AtStream& stream) override {
    DecimalField(rssi_, 99).read(stream);
    stream.expectChar(',');
    DecimalField(ber_, 99).read(stream);
  }
  void complete() override {
    if (result_.isOk() && rssi_ == 17) ++completed_;
    delete this;
  }

 private:
  int& completed_;
  int rssi_ = 99;
  int ber_ = 99;
};

void BM_CommandRoundTrip(benchmark::State& state) {
  AnsweringPort port;
  QuietListener listener;
  Driver driver(port, listener);
  driver.beginRun();
  driver.setState(Driver::cRunning);
  int completed = 0;
  for (auto _ : state) {
    Command::submit(new SignalQuery(completed));
    driver.serveQueues();
    EventReceiver::get().runCompletedRequests();
  }
  if (completed != static_cast<int>(state.iterations())) state.SkipWithError("a command did not complete");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommandRoundTrip);

}  // namespace
