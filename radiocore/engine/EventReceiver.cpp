#include "EventReceiver.h"

#include "LibraryLock.h"
#include "Request.h"

EventReceiver& EventReceiver::get() {
  static EventReceiver receiver;
  return receiver;
}

EventReceiver::~EventReceiver() {
  for (;;) {
    Request* request = nullptr;
    {
      LibraryLock lock;
      request = pending_.takeFirst();
    }
    if (request == nullptr) break;
    request->discard();
  }
}

bool EventReceiver::addRequest(Request* request) {
  if (request == nullptr) return false;
  LibraryLock lock;
  return pending_.append(request);
}

void EventReceiver::removeRequest(Request* request) {
  LibraryLock lock;
  pending_.remove(request);
}

void EventReceiver::notifyComplete() {
  // The window does not exist yet: nothing to post to.
}

void EventReceiver::runCompletedRequests() {
  int index = 0;
  for (;;) {
    Request* completed = nullptr;
    {
      LibraryLock lock;
      if (index >= pending_.count()) return;
      Request* request = pending_.at(index);
      if (request->isComplete()) {
        pending_.removeAt(index);
        completed = request;
      } else {
        ++index;
      }
    }
    if (completed != nullptr) completed->complete();
  }
}

int EventReceiver::pendingCount() const {
  LibraryLock lock;
  return pending_.count();
}
