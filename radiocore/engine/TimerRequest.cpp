#include "TimerRequest.h"

#include "TimerThread.h"

bool TimerRequest::start(uint32_t delayMs) {
  if (!idle_) return true;
  remaining_ = delayMs;
  counting_ = false;
  // Armed before the timer thread sees it: a completion never finds it idle.
  idle_ = false;
  if (!attach()) {
    idle_ = true;
    return false;
  }
  if (!TimerThread::get().add(this)) {
    detach();
    idle_ = true;
    return false;
  }
  return true;
}

void TimerRequest::stop() {
  idle_ = true;
  TimerThread::get().remove(this);
  detach();
}

void TimerRequest::complete() {
  if (idle_.exchange(true)) return;
  procedure_.call();
}

void TimerRequest::discard() { idle_ = true; }
