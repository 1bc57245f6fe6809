#include "CWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The events a listener uses: they outlive it, as a thread that Stop did
// not wait for may still be in its wait when the object goes.
struct Events {
  ~Events() {
    CloseHandle(wakeUp);
    CloseHandle(started);
  }
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE wakeUp = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // What a thread woken without a wait saw of its object.
  std::atomic<bool> stillStartedAfterWake{false};
};

// A listener that blocks on an event until woken, as the channel's does.
class Listener : public CWorkerThread {
 public:
  Listener(bool waitForIt, Events& events)
      : started(events.started), waitForIt_(waitForIt), wakeUp_(events.wakeUp), events_(events) {}
  ~Listener() override { Stop(); }
  std::atomic<int> runs{0};
  std::atomic<bool> ended{false};
  HANDLE started;

 protected:
  void Run() override {
    ++runs;
    ended = false;
    // Woken without a wait, the thread may go on while the listener's own
    // part is already destroyed: only the base is kept for it then.
    const bool waited = waitForIt_;
    HANDLE wakeUp = wakeUp_;
    Events& events = events_;
    const CWorkerThread& base = *this;
    SetEvent(started);
    WaitForSingleObject(wakeUp, INFINITE);
    if (waited)
      ended = true;
    else
      events.stillStartedAfterWake = base.IsStarted();
  }
  bool Wake() override {
    SetEvent(wakeUp_);
    return waitForIt_;
  }

 private:
  bool waitForIt_;
  HANDLE wakeUp_;
  Events& events_;
};

TEST(WorkerThread, StartsOnceAndStopsByWaking) {
  Events events;
  Listener listener(true, events);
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
  Events events;
  auto* listener = new Listener(false, events);
  ASSERT_TRUE(listener->Start());
  ASSERT_EQ(WaitForSingleObject(listener->started, 10000), WAIT_OBJECT_0);
  listener->Stop();
  delete listener;
  // The delete waited for the thread, which still found its object.
  EXPECT_TRUE(events.stillStartedAfterWake);
}

}  // namespace
