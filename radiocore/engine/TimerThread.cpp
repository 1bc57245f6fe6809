#include "TimerThread.h"

#include <algorithm>

#include "EventReceiver.h"
#include "LibraryLock.h"
#include "TimerRequest.h"
#include "hdk/Clock.h"

namespace {

constexpr uint32_t kNoWait = UINT32_MAX;

}  // namespace

TimerThread& TimerThread::get() {
  // The receiver outlives the timer thread: it is made first.
  EventReceiver::get();
  static TimerThread thread;
  return thread;
}

TimerThread::~TimerThread() { stopAndWait(); }

bool TimerThread::add(TimerRequest* request) {
  {
    LibraryLock lock;
    if (!isRunning()) return false;
    if (!armed_.append(request)) return false;
  }
  wake();
  return true;
}

void TimerThread::remove(TimerRequest* request) {
  LibraryLock lock;
  armed_.remove(request);
}

bool TimerThread::stop() {
  if (!isRunning()) return false;
  std::lock_guard<std::mutex> lock(wakeMutex_);
  stopSet_ = true;
  wakeCondition_.notify_all();
  return true;
}

void TimerThread::wake() {
  std::lock_guard<std::mutex> lock(wakeMutex_);
  wakeSet_ = true;
  wakeCondition_.notify_all();
}

bool TimerThread::sleep(uint32_t waitMs) {
  std::unique_lock<std::mutex> lock(wakeMutex_);
  const uint64_t deadline = waitMs == kNoWait ? hdk::clock::kNoDeadline : hdk::clock::now() + waitMs;
  hdk::clock::waitUntil(wakeCondition_, lock, deadline, [this] { return wakeSet_ || stopSet_; });
  wakeSet_ = false;
  return !stopSet_;
}

uint32_t TimerThread::fireDue(uint32_t elapsedMs) {
  uint32_t waitMs = kNoWait;
  LibraryLock lock;
  for (int i = 0; i < armed_.count();) {
    TimerRequest* request = armed_.at(i);
    // A request armed during the last wait loses nothing on its first pass.
    if (request->counting_) request->remaining_ -= std::min(request->remaining_, elapsedMs);
    request->counting_ = true;
    if (request->remaining_ < kGranularityMs) {
      armed_.removeAt(i);
      request->markComplete();
    } else {
      waitMs = std::min(waitMs, request->remaining_);
      ++i;
    }
  }
  return waitMs;
}

void TimerThread::run() {
  uint32_t waitMs = kNoWait;
  for (;;) {
    const uint64_t t0 = hdk::clock::now();
    if (!sleep(waitMs)) break;
    const uint64_t elapsed = hdk::clock::now() - t0 + 1;
    waitMs = fireDue(static_cast<uint32_t>(std::min<uint64_t>(elapsed, kNoWait)));
  }
  // Ready for the next start.
  std::lock_guard<std::mutex> lock(wakeMutex_);
  stopSet_ = false;
  wakeSet_ = false;
}
