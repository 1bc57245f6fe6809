#include "CallRequest.h"

#include <mutex>

#include "Driver.h"

namespace {

// The line is reached from the user-interface thread (join, finish) and from
// whichever thread deletes a dropped command (the driver's at its stop).
std::mutex lineLock;
CallRequest* firstInLine = nullptr;
CallRequest* lastInLine = nullptr;

void wakeDriver() {
  if (Driver* driver = Driver::get()) driver->wake();
}

}  // namespace

CallRequest::~CallRequest() { leave(); }

void CallRequest::join() {
  takeTable();
  std::lock_guard<std::mutex> lock(lineLock);
  next_ = nullptr;
  if (lastInLine == nullptr) {
    firstInLine = this;
    ready_ = true;
  } else {
    lastInLine->next_ = this;
  }
  lastInLine = this;
}

void CallRequest::finish() {
  {
    std::lock_guard<std::mutex> lock(lineLock);
    if (!unlink() || firstInLine == nullptr) return;
    releaseFirst(true);
  }
  wakeDriver();
}

void CallRequest::leave() {
  {
    std::lock_guard<std::mutex> lock(lineLock);
    if (!unlink() || firstInLine == nullptr) return;
    // Possibly on the driver's thread: the global table is not read here.
    releaseFirst(false);
  }
  wakeDriver();
}

bool CallRequest::unlink() {
  CallRequest* previous = nullptr;
  CallRequest* at = firstInLine;
  while (at != nullptr && at != this) {
    previous = at;
    at = at->next_;
  }
  if (at == nullptr) return false;
  (previous != nullptr ? previous->next_ : firstInLine) = next_;
  if (lastInLine == this) lastInLine = previous;
  next_ = nullptr;
  return previous == nullptr;
}

void CallRequest::releaseFirst(bool takeTable) {
  // The request is held by the lock: a driver that drops it meanwhile waits
  // in its destructor's leave until the table is taken.
  if (takeTable) firstInLine->takeTable();
  firstInLine->ready_ = true;
}
