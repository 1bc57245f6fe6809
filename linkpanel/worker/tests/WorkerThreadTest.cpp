#include "CWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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

// Writes one record in two halves with a slow write between them, longer
// than Stop waits, and starts no other record once the run flag is down.
class SlowWriter : public CWorkerThread {
 public:
  explicit SlowWriter(std::filesystem::path path) : path_(std::move(path)) {}
  ~SlowWriter() override { CloseHandle(started); }
  void Begin() {
    run_ = true;
    Start();
  }
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);

 protected:
  void Run() override {
    std::ofstream out(path_, std::ios::binary);
    while (run_) {
      out << "begin " << std::flush;
      SetEvent(started);
      std::this_thread::sleep_for(std::chrono::milliseconds(kWorkerStopWaitMs + 2000));
      out << "end\n" << std::flush;
    }
  }
  bool Wake() override { return true; }

 private:
  std::filesystem::path path_;
};

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A thread still writing when Stop's wait runs out is kept, not forgotten:
// Start refuses while it runs, and once its object is gone no thread writes
// to the file any more and the record it was writing is whole.
TEST(WorkerThread, AStopDuringASlowWriteLeavesNoThreadWriting) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("slow-writer-" + std::to_string(GetCurrentProcessId()) + ".txt");
  auto* writer = new SlowWriter(path);
  writer->Begin();
  ASSERT_EQ(WaitForSingleObject(writer->started, 10000), WAIT_OBJECT_0);
  EXPECT_FALSE(writer->Stop()) << "the write outlasts the wait";
  EXPECT_TRUE(writer->IsStarted());
  EXPECT_FALSE(writer->Start()) << "a second thread beside the one still writing";
  delete writer;
  EXPECT_EQ(contentOf(path), "begin end\n");
  std::filesystem::remove(path);
}

}  // namespace
