// The library's receiver window on the user-interface thread: it runs the
// completions of requests finished on other threads.
//
// Built so far: the pending-request list and the walk of message 0x8000. The
// window itself, the event queue and the platform notifications come with the
// events; until the window exists notifyComplete has nowhere to post, and the
// walk is run by whoever owns the user-interface loop (the tests).
#pragma once

#include "PointerArray.h"

class Request;

class EventReceiver {
 public:
  // The message that runs the completed requests.
  static constexpr unsigned kRequestsCompleted = 0x8000;

  static EventReceiver& get();

  EventReceiver() = default;
  // Library unload: pending requests are discarded without being run.
  ~EventReceiver();

  // Under the library lock; adding a null request fails, as does a list that
  // cannot grow.
  bool addRequest(Request* request);
  void removeRequest(Request* request);
  void notifyComplete();

  // Message 0x8000: runs `complete` of every completed pending request, each
  // taken off the list first and run outside the lock. A request marked
  // complete after the walk passed it waits for its own message.
  void runCompletedRequests();

  int pendingCount() const;

 private:
  PointerArray<Request> pending_;
};
