// The layer's clock: hand-stepped waits wake exactly at their deadline, and the
// scale comes from the environment.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>

#include "TempDevice.h"
#include "Waiting.h"
#include "hdk/Clock.h"
#include "win32/kernel.h"

namespace {

using hdk::testing::ClockMode;
using hdk::testing::TempDevice;

class ManualClock : public ::testing::Test {
 protected:
  TempDevice device{ClockMode::Manual};
};

TEST_F(ManualClock, TimedWaitEndsExactlyWhenTheClockReachesItsDeadline) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  auto waiter = std::async(std::launch::async, [&] { return WaitForSingleObject(event, 100); });
  ASSERT_TRUE(waitersArrive(event, 1));
  hdk::clock::advance(99);
  EXPECT_TRUE(stillRunning(waiter));
  hdk::clock::advance(1);
  ASSERT_TRUE(finishes(waiter));
  EXPECT_EQ(waiter.get(), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), 100u);
  CloseHandle(event);
}

TEST_F(ManualClock, SleepLastsExactlyItsTime) {
  auto sleeper = std::async(std::launch::async, [&] {
    Sleep(2000);
    return GetTickCount();
  });
  ASSERT_TRUE(timedWaitersArrive(1));
  hdk::clock::advance(1999);
  EXPECT_TRUE(stillRunning(sleeper));
  hdk::clock::advance(1);
  ASSERT_TRUE(finishes(sleeper));
  EXPECT_EQ(sleeper.get(), 2000u);
}

TEST_F(ManualClock, WaitUntilServesTimersBuiltOutsideTheKernel) {
  std::mutex guard;
  std::condition_variable changed;
  bool fired = false;
  uint64_t deadline = hdk::clock::now() + 920;
  auto timer = std::async(std::launch::async, [&] {
    std::unique_lock lock(guard);
    return hdk::clock::waitUntil(changed, lock, deadline, [&] { return fired; });
  });
  ASSERT_TRUE(timedWaitersArrive(1));
  hdk::clock::advance(919);
  EXPECT_TRUE(stillRunning(timer));
  hdk::clock::advance(1);
  ASSERT_TRUE(finishes(timer));
  EXPECT_FALSE(timer.get()) << "ended by the deadline, not the condition";
}

TEST_F(ManualClock, TickCountWrapsAt32Bits) {
  hdk::clock::useManualClock(0xFFFFFFFFull - 9);
  DWORD before = GetTickCount();
  EXPECT_EQ(before, 0xFFFFFFF6u);
  hdk::clock::advance(20);
  EXPECT_EQ(GetTickCount(), 10u);
  EXPECT_EQ(GetTickCount() - before, 20u);
}

TEST(ScaledClock, ScaleComesFromTheEnvironment) {
  setenv("HDK_CLOCK_SCALE", "25", 1);
  hdk::clock::useScaledClock();
  EXPECT_EQ(hdk::clock::scale(), 25.0);
  auto start = std::chrono::steady_clock::now();
  DWORD ticks = GetTickCount();
  Sleep(5000);
  EXPECT_GE(GetTickCount() - ticks, 5000u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "5 s at 25 times speed";
  setenv("HDK_CLOCK_SCALE", "not a number", 1);
  hdk::clock::useScaledClock();
  EXPECT_EQ(hdk::clock::scale(), 1.0);
  unsetenv("HDK_CLOCK_SCALE");
  hdk::clock::useScaledClock();
}

}  // namespace
