// Hands work from any thread to the user-interface thread that created the
// runner, behind the messages already queued there, so that a worker's result
// reaches the windows on their own thread: one way for every window, in place
// of a private message code and handler per window.
#pragma once

#include <atomic>
#include <functional>

#include "win32/user.h"

class UiThreadRunner {
 public:
  UiThreadRunner() = default;
  UiThreadRunner(const UiThreadRunner&) = delete;
  UiThreadRunner& operator=(const UiThreadRunner&) = delete;
  ~UiThreadRunner();

  // On the user-interface thread: a hidden window of that thread carries the
  // work. False when it cannot be made.
  bool Create();
  // On the same thread: work not yet run is dropped without running.
  void Destroy();

  // Any thread. False when the runner is not made or the thread's queue
  // refused: the work is dropped, never run.
  bool Run(std::function<void()> work);

 private:
  static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::atomic<HWND> m_window{nullptr};
};
