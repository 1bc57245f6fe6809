// The requests that change which calls exist or which one is connected —
// call control and dialling — run one after another, each deciding on the
// call table as the requests before it left it. A request made while an
// earlier one has not completed waits in the driver's queue (the other
// commands run past it) and takes the table on the user-interface thread
// once the earlier completion has applied its outcome. A request the engine
// drops without completion (the driver stopping) lets the next one go, so
// nothing waits on it for ever.
#pragma once

#include <atomic>

#include "Command.h"

class CallRequest : public Command {
 public:
  using Command::Command;
  ~CallRequest() override;

  bool isReady() const override { return ready_; }

 protected:
  // User-interface thread: takes what the request decides on from the global
  // call table. Runs when the request joins and again when it is let go.
  virtual void takeTable() = 0;

  // The end of the derived constructor: takes the table and joins the line;
  // ready at once when no earlier request is outstanding.
  void join();
  // The end of complete, after the global table has the outcome: the next
  // request takes the table and may run.
  void finish();
  // The start of the derived destructor, while the derived fields still
  // live: a request that goes without completion leaves the line; when it
  // was first, the next may run on the table it took when it joined.
  void leave();

 private:
  // Unlinks this request; true when it was first. Under the line's lock.
  bool unlink();
  // Lets the first request of the line run. Under the line's lock.
  static void releaseFirst(bool takeTable);

  std::atomic<bool> ready_{false};
  CallRequest* next_ = nullptr;
};
