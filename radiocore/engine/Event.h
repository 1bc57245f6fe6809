// Something that happened on another thread, handed to the user-interface
// thread: posted from any thread, dispatched there once.
#pragma once

class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  virtual ~Event() = default;

  // Runs on the user-interface thread and ends by deleting the event.
  virtual void dispatch() = 0;

  // Queues the event for the receiver window. When it cannot be queued it is
  // deleted here and false returned; null is refused. Callers may ignore the
  // answer.
  static bool post(Event* event);
};
