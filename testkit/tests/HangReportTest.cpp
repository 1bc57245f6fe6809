// The hang report names where a waiting test stands: the calls of its
// thread with their functions and source lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HangReport.h"

namespace {

std::atomic<bool> waiting{false};
std::atomic<bool> released{false};

// A wait that does not end until told, as a test's wait for a screen that
// never shows.
[[gnu::noinline]] void waitForAScreenThatNeverShows() {
  waiting = true;
  while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

[[gnu::noinline]] void aTestStep() {
  waitForAScreenThatNeverShows();
  asm volatile("");
}

TEST(HangReport, NamesTheFunctionsAndLinesTheWaitingThreadIsIn) {
  std::thread test([] { aTestStep(); });
  while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string where = hdk::testing::whereThreadStands(test.native_handle());
  released = true;
  test.join();
  const auto wait = where.find("waitForAScreenThatNeverShows");
  const auto step = where.find("aTestStep");
  ASSERT_NE(wait, std::string::npos) << where;
  ASSERT_NE(step, std::string::npos) << where;
  EXPECT_LT(wait, step) << "innermost first:\n" << where;
  EXPECT_EQ(where.find("takeCalls"), std::string::npos) << "the report's own frames are left out:\n" << where;
  EXPECT_NE(where.find("HangReportTest.cpp:"), std::string::npos) << "the step's line:\n" << where;
}

}  // namespace
