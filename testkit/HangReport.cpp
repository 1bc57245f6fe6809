#include "HangReport.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace hdk::testing {
namespace {

// Room to print before ctest's kill, on a machine crowded by the suite.
constexpr int kMarginSeconds = 10;
// The end of a long log is where the hang shows.
constexpr size_t kReportTail = 24 * 1024;
constexpr int kMostCalls = 64;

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

// The asked thread writes its return addresses here from the signal's
// handler (only what a handler may do); the asker reads them once `taken`.
std::mutex askerGuard;
std::array<void*, kMostCalls> calls;
std::atomic<int> callCount{0};
std::atomic<bool> taken{false};

void takeCalls(int) {
  callCount = backtrace(calls.data(), kMostCalls);
  taken = true;
}

int whereSignal() { return SIGRTMIN + 3; }

// One line per address through addr2line, grouped by the file each lies in
// (the program, or a shared library at its load address). In an optimised
// build an address often lies in calls inlined into its function: each of
// them is named, innermost first, or the waiting function itself would be
// missing from the report.
std::vector<std::string> namedCalls(const std::vector<void*>& addresses) {
  std::vector<std::string> lines(addresses.size());
  std::map<std::string, std::vector<size_t>> byFile;
  std::vector<uintptr_t> offsets(addresses.size());
  for (size_t i = 0; i < addresses.size(); ++i) {
    Dl_info info{};
    // A return address: the call is the instruction before it.
    const uintptr_t at = reinterpret_cast<uintptr_t>(addresses[i]) - (i ? 1 : 0);
    if (!dladdr(reinterpret_cast<void*>(at), &info) || !info.dli_fname) {
      lines[i] = "?";
      continue;
    }
    offsets[i] = at - reinterpret_cast<uintptr_t>(info.dli_fbase);
    const std::string file = info.dli_fname[0] ? info.dli_fname : "/proc/self/exe";
    byFile[file].push_back(i);
  }
  for (const auto& [file, indices] : byFile) {
    std::ostringstream command;
    command << "addr2line -C -f -i -p -e '" << file << "'";
    for (size_t i : indices) command << " 0x" << std::hex << offsets[i];
    FILE* out = popen(command.str().c_str(), "r");
    if (!out) continue;
    // The calls a line is inlined by follow it, marked; every other line
    // starts the next address.
    static constexpr std::string_view kInlinedBy = " (inlined by) ";
    char line[1024];
    size_t next = 0;
    while (std::fgets(line, sizeof line, out)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.starts_with(kInlinedBy)) {
        if (next > 0) lines[indices[next - 1]] += "\n  " + text.substr(kInlinedBy.size());
      } else if (next < indices.size()) {
        lines[indices[next++]] = text;
      }
    }
    pclose(out);
  }
  return lines;
}

}  // namespace

namespace {

// The first backtrace loads the unwinder's library, which allocates: done
// inside the handler, while the thread it stopped holds the allocator's lock,
// that would never return.
void readyTheUnwinder() {
  static const bool ready = [] {
    void* frame = nullptr;
    return backtrace(&frame, 1) >= 0;
  }();
  (void)ready;
}

}  // namespace

std::string whereThreadStands(pthread_t thread) {
  readyTheUnwinder();
  std::lock_guard asking(askerGuard);
  struct sigaction action{};
  action.sa_handler = takeCalls;
  sigemptyset(&action.sa_mask);
  struct sigaction previous{};
  if (sigaction(whereSignal(), &action, &previous) != 0) return "(its calls could not be asked for)\n";
  taken = false;
  std::string text;
  if (pthread_kill(thread, whereSignal()) == 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!taken && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (taken) {
    // The handler's frames come first, then the signal's return trampoline
    // (named differently with and without the sanitizer); the thread stood
    // where the frame after them is.
    std::vector<void*> addresses(calls.begin(), calls.begin() + callCount.load());
    const auto lines = namedCalls(addresses);
    size_t first = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find("takeCalls") != std::string::npos) first = i + 2;
    }
    for (size_t i = first; i < lines.size(); ++i) text += "  " + lines[i] + "\n";
    if (text.empty()) text = "(no calls)\n";
  } else {
    text = "(the thread did not answer)\n";
  }
  sigaction(whereSignal(), &previous, nullptr);
  return text;
}

HangReport::HangReport(std::function<std::string()> report)
    : report_(std::move(report)), testThread_(pthread_self()) {
  readyTheUnwinder();
  const int limit = testTimeLimitSeconds();
  if (limit <= kMarginSeconds) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit - kMarginSeconds);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "the test";
  watch_ = std::thread([this, deadline, name] {
    std::unique_lock lock(mutex_);
    if (ended_.wait_until(lock, deadline, [this] { return done_; })) return;
    const std::string where = whereThreadStands(testThread_);
    std::string text = report_ ? report_() : std::string();
    if (text.size() > kReportTail) text = "[…]" + text.substr(text.size() - kReportTail);
    if (text.empty()) text = "(empty)";
    std::fprintf(stderr, "%s is still running %d s before its time limit; the test stands at:\n%sthe handheld's log so far:\n%s\n",
                 name.c_str(), kMarginSeconds, where.c_str(), text.c_str());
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
