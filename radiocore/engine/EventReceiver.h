// The library's hidden receiver window on the user-interface thread. Other
// threads reach that thread through it: they queue events for it to dispatch
// and mark requests complete for it to run. It also takes the platform's
// notifications the library needs there (a port arriving, a settings change,
// the object store's database changes) and frees plug-in modules, so that no
// module is unloaded from its own stack.
//
// Until the window exists (create), requests are completed by whoever runs
// the user-interface loop (runCompletedRequests) and no event can be queued.
#pragma once

#include <atomic>
#include <climits>

#include "PointerArray.h"
#include "Result.h"
#include "win32/user.h"

class Event;
class Request;

class EventReceiver {
 public:
  static constexpr UINT kRequestsCompleted = 0x8000;
  static constexpr UINT kEventQueued = 0x8001;
  static constexpr UINT kEventRefused = 0x8002;
  // lParam: the module handle.
  static constexpr UINT kFreeModule = 0x8003;
  // The object store's notifications to the phone book.
  static constexpr UINT DB_CEOID_CREATED = 0x401;
  static constexpr UINT DB_CEOID_RECORD_DELETED = 0x403;
  static constexpr UINT DB_CEOID_CHANGED = 0x406;

  static EventReceiver& get();

  EventReceiver() = default;
  EventReceiver(const EventReceiver&) = delete;
  EventReceiver& operator=(const EventReceiver&) = delete;
  // Library unload: destroy.
  ~EventReceiver();

  // Registers "RadioCoreEventReceiverClass" and creates the window on the
  // calling thread, which becomes the thread of every dispatch and
  // completion. The platform's error under "Cannot execute HDM" on failure.
  GSM::Result create();
  HWND getWindow() const { return window_; }
  // Destroys the window, unregisters the class, and drops every queued event
  // and pending request without running them.
  void destroy();

  // Under the library lock; adding a null request fails, as does a list that
  // cannot grow.
  bool addRequest(Request* request);
  void removeRequest(Request* request);
  // Any thread: asks the window to run the completed requests.
  void notifyComplete();

  // Any thread: queues the event and asks the window to dispatch it; false
  // when it could not be queued or the window be told (the caller deletes it).
  bool postEvent(Event* event);
  // The room the event queue may grow to; otherwise only memory limits it.
  void setEventQueueLimit(int limit) { eventLimit_ = limit; }

  // Message 0x8000: runs `complete` of every completed pending request, each
  // taken off the list first and run outside the lock. A request marked
  // complete after the walk passed it waits for its own message.
  void runCompletedRequests();
  // Message 0x8001: dispatches the oldest queued event.
  void dispatchNextEvent();

  int pendingCount() const;
  int queuedEventCount() const;

 private:
  static LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static bool onDeviceChange(WPARAM change, LPARAM header);

  PointerArray<Request> pending_;
  PointerArray<Event> events_;
  int eventLimit_ = INT_MAX;
  // Read by the posting threads.
  std::atomic<HWND> window_{nullptr};
  bool classRegistered_ = false;
};
