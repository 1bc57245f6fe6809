// A thread object with a start and a cooperative stop: the listener of the
// cross-process channel runs on it in the applet and in the diagnostics
// program. `Wake` makes a blocking `Run` return.
#pragma once

#include <atomic>

#include "win32/kernel.h"

inline constexpr DWORD kWorkerStopWaitMs = 10000;

class CWorkerThread {
 public:
  CWorkerThread() = default;
  // Waits for a thread that `Stop` did not see end: the object its `Run`
  // uses must outlive it.
  virtual ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // False when a thread exists already. Leaves the run flag as it is.
  bool Start();
  // Clears the run flag and wakes the thread; when `Wake` asks for it, waits
  // up to 10 s for the thread to end. False when the thread is still running
  // then: it is kept (so `Start` refuses), and the destructor waits for it.
  bool Stop();
  bool IsStarted() const { return thread_ != nullptr; }

 protected:
  virtual void Run() = 0;
  virtual bool Wake() = 0;

  std::atomic<bool> run_{false};

 private:
  static DWORD WINAPI threadProcedure(LPVOID self);
  HANDLE thread_ = nullptr;
};
