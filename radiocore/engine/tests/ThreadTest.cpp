#include "Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "hdk/Clock.h"
#include "win32/kernel.h"

namespace {

// A body that ends only after it has been asked `asksNeeded` times.
class StubbornThread : public Thread {
 public:
  explicit StubbornThread(int asksNeeded) : asksNeeded_(asksNeeded) {}
  ~StubbornThread() override { stopAndWait(); }

  void run() override {
    ++starts;
    while (asks < asksNeeded_) Sleep(50);
    finished = true;
  }
  bool stop() override {
    if (!isRunning()) return false;
    ++asks;
    return true;
  }

  std::atomic<int> starts{0};
  std::atomic<int> asks{0};
  std::atomic<bool> finished{false};

 private:
  int asksNeeded_;
};

class ThreadTest : public ::testing::Test {
 protected:
  // The stop waits are seconds of the layer's clock; run it fast.
  void SetUp() override {
    setenv("HDK_CLOCK_SCALE", "200", 1);
    hdk::clock::useScaledClock();
  }
  void TearDown() override {
    unsetenv("HDK_CLOCK_SCALE");
    hdk::clock::useScaledClock();
  }
};

TEST_F(ThreadTest, StartingARunningThreadCreatesNoSecondOne) {
  StubbornThread thread(1);
  EXPECT_TRUE(thread.start().isOk());
  GSM::Result again = thread.start();
  EXPECT_TRUE(again.isOk());
  EXPECT_EQ(again.functionCode(), 4102);
  thread.stopAndWait();
  EXPECT_TRUE(thread.finished);
  EXPECT_EQ(thread.starts, 1);
  EXPECT_FALSE(thread.isRunning());
}

TEST_F(ThreadTest, StopAndWaitOnAThreadThatNeverStartedReturnsAtOnce) {
  StubbornThread thread(1);
  thread.stopAndWait();
  EXPECT_EQ(thread.asks, 0);
}

TEST_F(ThreadTest, AThreadSlowerThanTenSecondsIsStillWaitedFor) {
  StubbornThread thread(14);
  ASSERT_TRUE(thread.start().isOk());
  thread.stopAndWait();
  EXPECT_TRUE(thread.finished) << "the body must not outlive stopAndWait";
  EXPECT_GE(thread.asks, 14);
}

}  // namespace
