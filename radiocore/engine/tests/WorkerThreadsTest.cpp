#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "CallerLookupJob.h"
#include "EventReceiver.h"
#include "JobQueueThread.h"
#include "LibraryLock.h"
#include "ResultCodes.h"
#include "TempDevice.h"
#include "TimerRequest.h"
#include "TimerThread.h"
#include "hdk/Clock.h"

namespace {

class CountingProcedure : public Procedure {
 public:
  void call() override { ++calls; }
  std::atomic<int> calls{0};
};

// Waits in real time (the layer's clock may stand still) for another thread.
bool eventually(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The timer thread sits in a wait with a deadline once it has taken in every
// armed request. Requests armed together are armed under the library lock, so
// that one pass of the timer thread takes them all in.
bool timerThreadWaiting() {
  return eventually([] { return hdk::clock::timedWaiters() == 1; });
}

// Runs completions until `done`, as the receiver window would.
bool completeUntil(const std::function<bool()>& done) {
  return eventually([&] {
    EventReceiver::get().runCompletedRequests();
    return done();
  });
}

class WorkerThreads : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(TimerThread::get().start().isOk()); }
  void TearDown() override {
    TimerThread::get().stopAndWait();
    JobQueueThread::get().stopAndWait();
    EventReceiver::get().runCompletedRequests();
  }

  hdk::testing::TempDevice device_{hdk::testing::ClockMode::Manual};
};

TEST_F(WorkerThreads, ATimerRequestFiresOnceAndNotAfterStop) {
  CountingProcedure fired, stopped;
  TimerRequest once(fired), cancelled(stopped);
  {
    LibraryLock together;
    ASSERT_TRUE(once.start(1000));
    ASSERT_TRUE(cancelled.start(1000));
  }
  ASSERT_TRUE(timerThreadWaiting());
  // Armed again: the first deadline stands.
  ASSERT_TRUE(once.start(5000));
  cancelled.stop();
  EXPECT_EQ(EventReceiver::get().pendingCount(), 1);

  hdk::clock::advance(1000);
  ASSERT_TRUE(completeUntil([&] { return fired.calls == 1; }));
  EXPECT_TRUE(once.isIdle());
  EXPECT_EQ(EventReceiver::get().pendingCount(), 0);

  // Nothing is armed any more: later passes call nobody.
  hdk::clock::advance(10000);
  CountingProcedure later;
  TimerRequest probe(later);
  ASSERT_TRUE(probe.start(0));
  ASSERT_TRUE(completeUntil([&] { return later.calls == 1; }));
  EXPECT_EQ(fired.calls, 1);
  EXPECT_EQ(stopped.calls, 0);
}

TEST_F(WorkerThreads, StopAfterTheTimerFiredKeepsTheProcedureFromRunning) {
  CountingProcedure procedure;
  TimerRequest request(procedure);
  ASSERT_TRUE(request.start(300));
  ASSERT_TRUE(timerThreadWaiting());
  hdk::clock::advance(300);
  ASSERT_TRUE(eventually([&] { return request.isComplete(); }));
  request.stop();
  EventReceiver::get().runCompletedRequests();
  EXPECT_EQ(procedure.calls, 0);
  EXPECT_EQ(EventReceiver::get().pendingCount(), 0);

  // Idle again, so it can be armed anew.
  ASSERT_TRUE(request.start(50));
  ASSERT_TRUE(completeUntil([&] { return procedure.calls == 1; }));
}

TEST_F(WorkerThreads, RequestsWithLessThanTheGranularityLeftFireOnTheSamePass) {
  CountingProcedure near, far;
  TimerRequest nearRequest(near), farRequest(far);
  {
    LibraryLock together;
    ASSERT_TRUE(nearRequest.start(1000));
    ASSERT_TRUE(farRequest.start(1050));
  }
  ASSERT_TRUE(timerThreadWaiting());
  hdk::clock::advance(1000);
  ASSERT_TRUE(completeUntil([&] { return near.calls == 1 && far.calls == 1; }));
}

TEST_F(WorkerThreads, ATimerRequestCannotStartWhileTheTimerThreadIsStopped) {
  TimerThread::get().stopAndWait();
  CountingProcedure procedure;
  TimerRequest request(procedure);
  EXPECT_FALSE(request.start(100));
  EXPECT_TRUE(request.isIdle());
  EXPECT_EQ(EventReceiver::get().pendingCount(), 0);
}

class RecordingJob : public CallerLookupJob {
 public:
  RecordingJob(std::atomic<int>& order, int position, std::atomic<int>& ranAt)
      : order_(order), position_(position), ranAt_(ranAt) {}
  void run() override {
    ranAt_ = ++order_ * 10 + position_;
    CallerLookupJob::run();
  }

 private:
  std::atomic<int>& order_;
  int position_;
  std::atomic<int>& ranAt_;
};

TEST_F(WorkerThreads, JobsRunOneAfterTheOtherInSubmissionOrderAndCompleteOnTheWindowThread) {
  std::atomic<int> order{0}, first{0}, second{0};
  auto* a = new RecordingJob(order, 1, first);
  auto* b = new RecordingJob(order, 2, second);
  ASSERT_TRUE(a->attach());
  ASSERT_TRUE(b->attach());
  ASSERT_TRUE(JobQueueThread::get().add(a).isOk());
  ASSERT_TRUE(JobQueueThread::get().add(b).isOk());
  ASSERT_TRUE(JobQueueThread::get().start().isOk());
  ASSERT_TRUE(completeUntil([] { return EventReceiver::get().pendingCount() == 0; }));
  EXPECT_EQ(first, 11);
  EXPECT_EQ(second, 22);

  const GSM::Result refused = JobQueueThread::get().add(nullptr);
  EXPECT_EQ(refused.errorCode(), ResultCodes::kNotEnoughMemory);
  EXPECT_EQ(refused.source(), GSM::Result::cStringId);
}

// Requests that outlive the test: at unload one is armed, one fired but not
// completed, one stopped, as the device's and the statistics' timers can be.
CountingProcedure gProcedure;
TimerRequest gArmed(gProcedure);
TimerRequest gFired(gProcedure);
TimerRequest gStopped(gProcedure);

// Leaves the process as the library's unload would find it, then exits; the
// sanitizers fail the exit on a double delete, a use after free or a leak.
[[noreturn]] void exitWithWorkPending() {
  std::atomic<int> order{0}, ran{0};
  gStopped.start(100);
  gStopped.stop();
  gArmed.start(60000);
  gFired.start(0);
  if (!eventually([] { return gFired.isComplete(); })) std::abort();
  // A job that ran and waits for its completion, and jobs queued while the
  // job thread does not run.
  auto* done = new RecordingJob(order, 1, ran);
  done->attach();
  JobQueueThread::get().add(done);
  JobQueueThread::get().start();
  if (!eventually([&] { return ran != 0; })) std::abort();
  JobQueueThread::get().stopAndWait();
  for (int i = 0; i < 3; ++i) {
    auto* queued = new RecordingJob(order, 2, ran);
    queued->attach();
    JobQueueThread::get().add(queued);
  }
  std::exit(gProcedure.calls == 0 ? 0 : 3);
}

TEST_F(WorkerThreads, TheLibraryUnloadsCleanlyWithTimersAndJobsPending) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWithWorkPending(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
