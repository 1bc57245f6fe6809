// The window a flashing worker reports to, as a test sees it: every step,
// error and information message in order, the commands posted to it, and a
// cancel event set when a chosen step arrives.
#pragma once

#include <ostream>
#include <vector>

#include "win32/types.h"
#include "win32/user.h"

namespace firmware::testing {

struct Report {
  UINT message;
  WPARAM w;
  LPARAM l;
  bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Report& r) {
  return out << std::hex << "{0x" << r.message << ", " << r.w << ", 0x" << r.l << "}" << std::dec;
}

// Handles this thread's messages until `thread` ends, then those left.
void PumpUntilThreadEnds(HANDLE thread);

class WorkerWindow {
 public:
  WorkerWindow();
  ~WorkerWindow();
  WorkerWindow(const WorkerWindow&) = delete;
  WorkerWindow& operator=(const WorkerWindow&) = delete;

  HWND handle() const { return window_; }
  HANDLE cancel() const { return cancel_; }
  // Sets the cancel event as soon as this step is reported.
  void cancelAtStep(DWORD step) { cancelAt_ = step; }
  // Handles the worker's messages on this thread until the thread ends; its exit code.
  DWORD run(HANDLE thread);

  std::vector<Report> reports;

 private:
  static LRESULT proc(HWND window, UINT message, WPARAM w, LPARAM l);

  HWND window_ = nullptr;
  HANDLE cancel_ = nullptr;
  DWORD cancelAt_ = 0;
};

}  // namespace firmware::testing
