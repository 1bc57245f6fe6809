#include "CWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A listener that blocks on an event until woken, as the channel's does.
class Listener : public CWorkerThread {
 public:
  explicit Listener(bool waitForIt) : waitForIt_(waitForIt) {}
  ~Listener() override {
    Stop();
    CloseHandle(wakeUp_);
    CloseHandle(started);
  }
  std::atomic<int> runs{0};
  std::atomic<bool> ended{false};
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);

 protected:
  void Run() override {
    ++runs;
    ended = false;
    SetEvent(started);
    WaitForSingleObject(wakeUp_, INFINITE);
    ended = true;
  }
  bool Wake() override {
    SetEvent(wakeUp_);
    return waitForIt_;
  }

 private:
  bool waitForIt_;
  HANDLE wakeUp_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
};

TEST(WorkerThread, StartsOnceAndStopsByWaking) {
  Listener listener(true);
  ASSERT_TRUE(listener.Start());
  EXPECT_FALSE(listener.Start()) << "a second start while it runs";
  ASSERT_EQ(WaitForSingleObject(listener.started, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(listener.Stop());
  EXPECT_TRUE(listener.ended);
  EXPECT_EQ(listener.runs, 1);
  EXPECT_FALSE(listener.IsStarted());
  // Startable again after a stop.
  ResetEvent(listener.started);
  ASSERT_TRUE(listener.Start());
  ASSERT_EQ(WaitForSingleObject(listener.started, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(listener.Stop());
  EXPECT_EQ(listener.runs, 2);
}

// A wake that asks for no wait leaves the thread to end by itself; the
// object still outlives it (ASan reports any use after it is freed).
TEST(WorkerThread, AnUnwaitedThreadIsNeverLeftWithAFreedObject) {
  auto* listener = new Listener(false);
  ASSERT_TRUE(listener->Start());
  ASSERT_EQ(WaitForSingleObject(listener->started, 10000), WAIT_OBJECT_0);
  listener->Stop();
  delete listener;
}

}  // namespace
