// What a hung end-to-end test was doing when ctest's time limit ends it:
// ctest kills the program outright, so a wait that never ends would leave no
// word of where it stopped. Shortly before the limit this prints the test's
// name, where the test's thread stands (its calls, with file and line), and
// what `report` gives (the handheld's log) to standard error, which ctest
// shows with the time-out.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace hdk::testing {

class HangReport {
 public:
  // Made on the test's own thread: that is the thread whose calls are told.
  explicit HangReport(std::function<std::string()> report);
  ~HangReport();
  HangReport(const HangReport&) = delete;
  HangReport& operator=(const HangReport&) = delete;

 private:
  std::function<std::string()> report_;
  pthread_t testThread_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watch_;
};

// The calls `thread` is in, one a line, innermost first, each named with its
// function and source line where the build's debug lines tell them.
std::string whereThreadStands(pthread_t thread);

}  // namespace hdk::testing
