// The multiplexer on the platform's kernel: its own control and flags
// threads, a read thread, real events and the layer's clock.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "KernelMuxEnvironment.h"
#include "MPXHead.h"
#include "MultiplexerThreads.h"
#include "ScriptedModem.h"
#include "TempDevice.h"

namespace chanmux {
namespace {

using namespace chanmux::testing;

TEST(KernelMuxEnvironment, SignalsKeepAutoAndManualReset) {
  hdk::testing::TempDevice device;
  KernelMuxEnvironment environment;
  auto automatic = environment.createSignal(false, true);
  auto manual = environment.createSignal(true, false);
  ASSERT_TRUE(automatic && manual);
  EXPECT_TRUE(automatic->wait(0));
  EXPECT_FALSE(automatic->wait(10));
  manual->set();
  EXPECT_TRUE(manual->wait(0));
  EXPECT_TRUE(manual->wait(0));
  manual->reset();
  EXPECT_FALSE(manual->wait(0));
}

// The scripted modem behind a lock, with an event while it has octets for
// the handheld: the line as the read thread sees it.
class ThreadedLine : public SerialLine {
 public:
  explicit ThreadedLine(MuxEnvironment& environment) : readable_(environment.createSignal(true, false)) {}
  int write(std::span<const uint8_t> octets) override {
    std::lock_guard lock(mutex_);
    const int n = modem_.write(octets);
    if (modem_.hasPending()) readable_->set();
    return n;
  }
  int read(std::span<uint8_t> out) override {
    std::lock_guard lock(mutex_);
    const int n = modem_.read(out);
    if (!modem_.hasPending()) readable_->reset();
    return n;
  }
  void toHandheld(const std::vector<uint8_t>& octets) {
    std::lock_guard lock(mutex_);
    modem_.toHandheld(octets);
    readable_->set();
  }
  size_t count(const std::vector<uint8_t>& octets) {
    std::lock_guard lock(mutex_);
    return modem_.count(octets);
  }
  MuxSignal& readable() { return *readable_; }

 private:
  std::mutex mutex_;
  ScriptedModem modem_;
  std::unique_ptr<MuxSignal> readable_;
};

class KernelMultiplexerTest : public ::testing::Test {
 protected:
  KernelMultiplexerTest() {
    reader = std::thread([this] {
      while (!stopReading)
        if (line.readable().wait(20)) head.HDLCRead();
    });
  }
  ~KernelMultiplexerTest() override {
    threads.stop();
    stopReading = true;
    reader.join();
  }

  // Polls for what another thread brings about, for at most ten seconds.
  template <typename Condition>
  bool eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
      if (condition()) return true;
      environment.sleep(10);
    }
    return condition();
  }

  hdk::testing::TempDevice device;
  KernelMuxEnvironment environment;
  ThreadedLine line{environment};
  SilentTraceLog trace;
  MPXHead head{line, environment, trace};
  MultiplexerThreads threads{head};
  std::atomic<bool> stopReading{false};
  std::thread reader;
};

TEST_F(KernelMultiplexerTest, StartsAndAnswersTheModemOnItsOwnThreads) {
  ASSERT_TRUE(head.valid());
  ASSERT_TRUE(threads.start());
  auto hdx2 = head.openHandle();
  hdx2->setDlcis(9, 9, 9);
  auto com = head.openHandle();
  com->setDlcis(17, 41, 49);
  head.setMultiplexerMode(true);
  ASSERT_TRUE(head.MUXStart());

  // DV from the modem: the control thread answers and reports the data call.
  line.toHandheld(modemControl(bytes({0xE3, 0x07, 0x47, 0x8D, 0x01})));
  EXPECT_EQ(head.criticalErrors().query(10000), CriticalErrorCode::GsmDataStart);
  EXPECT_TRUE(eventually([&] { return line.count(handheldResponse(bytes({0xE1, 0x07, 0x47, 0x8D, 0x01}))) == 1; }));
  EXPECT_EQ(com->currentDlci(), 41);

  // A full buffer flows the channel off from the control thread while the
  // read thread goes on; reading it down flows it on again.
  for (int i = 0; i < 100; ++i) line.toHandheld(modemData(9, std::vector<uint8_t>(31, 'x')));
  EXPECT_TRUE(eventually([&] { return line.count(handheldMsc(9, 0x47)) == 1; }));
  EXPECT_TRUE(eventually([&] { return hdx2->buffered() == 3100; }));
  std::vector<uint8_t> out(4096);
  EXPECT_EQ(head.read(*hdx2, out), 3100u);
  EXPECT_TRUE(eventually([&] { return line.count(handheldMsc(9, 0x46)) == 2; }));  // at start and now

  EXPECT_TRUE(threads.stop());
}

}  // namespace
}  // namespace chanmux
