// The base of the library's long-lived worker threads: a body to run and a way
// to ask it to end.
#pragma once

#include <atomic>

#include "Result.h"
#include "win32/types.h"

class Thread {
 public:
  Thread() = default;
  // A derived class stops its body (stopAndWait) in its own destructor.
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  virtual ~Thread();

  // The body.
  virtual void run() = 0;
  // Asks the body to end; true while the thread still runs.
  virtual bool stop() = 0;

  // Starts the thread unless it runs already (then OK). A failure carries the
  // platform's error under "Cannot execute HDM".
  GSM::Result start();
  // Asks the thread to end and waits until it has: a thread never outlives the
  // object whose body it runs.
  void stopAndWait();
  bool isRunning() const { return running_; }

 private:
  static DWORD body(LPVOID self);

  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
  std::atomic<bool> running_{false};
};
