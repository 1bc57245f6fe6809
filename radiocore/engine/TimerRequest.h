// A request that calls its procedure on the user-interface thread once its
// delay has passed. Idle, armed (in the timer thread's list and the receiver's
// pending list) or fired (waiting for the receiver window). Timer requests
// live in static storage or inside their owners: the receiver never deletes
// one.
#pragma once

#include <atomic>
#include <cstdint>

#include "Procedure.h"
#include "Request.h"

class TimerRequest : public Request {
 public:
  explicit TimerRequest(Procedure& procedure) : procedure_(procedure) {}
  // An armed request is stopped first. At library unload the receiver has
  // already made every request idle, so nothing calls the timer thread then.
  ~TimerRequest() override {
    if (!idle_) stop();
  }

  // An armed request keeps its first deadline (true). False while the timer
  // thread does not run or a list cannot grow; the request stays idle.
  bool start(uint32_t delayMs);
  // Idle at once, out of the timer list and off the receiver's pending list,
  // so that a completion already posted finds nothing to run.
  void stop();
  bool isIdle() const { return idle_; }

  // Runs the procedure when the request is still armed.
  void complete() override;
  // Unload: the request is not the receiver's to delete.
  void discard() override;

 private:
  friend class TimerThread;

  // Guarded by the library lock, read and written by the timer thread.
  uint32_t remaining_ = 0;
  bool counting_ = false;
  std::atomic<bool> idle_{true};
  Procedure& procedure_;
};
