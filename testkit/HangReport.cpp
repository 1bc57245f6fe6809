#include "HangReport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace hdk::testing {
namespace {

// Room to print before ctest's kill, on a machine crowded by the suite.
constexpr int kMarginSeconds = 10;
// The end of a long log is where the hang shows.
constexpr size_t kReportTail = 24 * 1024;

// The time limit ctest gives this test, in seconds (0: none known):
// hdk_add_test passes it on the test's command line as --hdk-time-limit=<s>.
int testTimeLimitSeconds() {
  // gtest_main hands the program no way to its arguments; the kernel keeps them.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string flag = "--hdk-time-limit=";
  for (std::string argument; std::getline(in, argument, '\0');) {
    if (argument.rfind(flag, 0) == 0) return std::atoi(argument.c_str() + flag.size());
  }
  return 0;
}

}  // namespace

HangReport::HangReport(std::function<std::string()> report) : report_(std::move(report)) {
  const int limit = testTimeLimitSeconds();
  if (limit <= kMarginSeconds) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit - kMarginSeconds);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "the test";
  watch_ = std::thread([this, deadline, name] {
    std::unique_lock lock(mutex_);
    if (ended_.wait_until(lock, deadline, [this] { return done_; })) return;
    std::string text = report_ ? report_() : std::string();
    if (text.size() > kReportTail) text = "[…]" + text.substr(text.size() - kReportTail);
    std::fprintf(stderr, "%s is still running %d s before its time limit; the handheld's log so far:\n%s\n",
                 name.c_str(), kMarginSeconds, text.c_str());
    std::fflush(stderr);
  });
}

HangReport::~HangReport() {
  if (!watch_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  ended_.notify_all();
  watch_.join();
}

}  // namespace hdk::testing
