// The worker that fires timer requests: it sleeps on the layer's clock until
// the nearest deadline or until a request is added, then marks every request
// with less than 100 ms left complete, so that its procedure runs on the
// user-interface thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "PointerArray.h"
#include "Thread.h"

class TimerRequest;

class TimerThread : public Thread {
 public:
  // Requests with less than this left fire now rather than cause another wait.
  static constexpr uint32_t kGranularityMs = 100;

  static TimerThread& get();

  TimerThread() = default;
  ~TimerThread() override;

  // Under the library lock; false while the thread does not run or the list
  // cannot grow.
  bool add(TimerRequest* request);
  void remove(TimerRequest* request);

  void run() override;
  bool stop() override;

 private:
  // Waits for a wake or stop, at most `waitMs` (UINT32_MAX: no limit); false
  // when asked to stop.
  bool sleep(uint32_t waitMs);
  void wake();
  // One pass over the armed requests after `elapsedMs`; the next wait time.
  uint32_t fireDue(uint32_t elapsedMs);

  std::mutex wakeMutex_;
  std::condition_variable wakeCondition_;
  bool wakeSet_ = false;  // the auto-reset wake event
  bool stopSet_ = false;
  PointerArray<TimerRequest> armed_;  // guarded by the library lock
};
