// What a hung end-to-end test was doing when ctest's time limit ends it:
// ctest kills the program outright, so a wait that never ends would leave no
// word of where it stopped. Shortly before the limit this prints the test's
// name and what `report` gives (the handheld's log) to standard error, which
// ctest shows with the time-out.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace hdk::testing {

class HangReport {
 public:
  explicit HangReport(std::function<std::string()> report);
  ~HangReport();
  HangReport(const HangReport&) = delete;
  HangReport& operator=(const HangReport&) = delete;

 private:
  std::function<std::string()> report_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watch_;
};

}  // namespace hdk::testing
