// The base of everything completed on the user-interface thread: commands,
// timer requests and some jobs. While outstanding a request is registered in
// the receiver window's pending list; once marked complete, the window runs
// its `complete` there.
#pragma once

#include <atomic>

class Request {
 public:
  Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  virtual ~Request() = default;

  // Runs on the user-interface thread.
  virtual void complete() = 0;
  // Library unload with the request still pending: it is not run. Commands
  // and jobs are the receiver's to delete; a request that lives elsewhere
  // overrides this.
  virtual void discard() { delete this; }

  // Clears the completion flag and registers the request in the pending list;
  // false when the list cannot grow.
  bool attach();
  void detach();
  bool isComplete() const { return complete_; }
  // Any thread: the window will run `complete`.
  void markComplete();

 private:
  std::atomic<bool> complete_{false};
};
