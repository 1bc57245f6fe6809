// The page an update run reports to, as the engine's tests see it: every
// report in order, each also handed to `onReport` as it comes (while the
// worker waits for its sent message, so a test acts at an exact point).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "UpdateEngine.h"
#include "WorkerWindow.h"
#include "win32/user.h"

namespace desktop::testing {

struct Report {
  UINT message;
  WPARAM w;
  LPARAM l;
  std::u16string path;  // of an info 3
};

class UpdatePage {
 public:
  UpdatePage() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = u"UpdatePage";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, u"UpdatePage", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    current = this;
  }
  ~UpdatePage() {
    current = nullptr;
    DestroyWindow(window_);
  }
  UpdatePage(const UpdatePage&) = delete;
  UpdatePage& operator=(const UpdatePage&) = delete;

  HWND handle() const { return window_; }
  // Handles the run's reports until its thread ends.
  void run(HANDLE thread) {
    firmware::testing::PumpUntilThreadEnds(thread);
    CloseHandle(thread);
  }
  // The one final report of the run.
  Report final() const {
    for (const auto& r : reports)
      if (isFinal(r)) return r;
    return {0, 0, 0, {}};
  }
  int finals() const {
    int n = 0;
    for (const auto& r : reports) n += isFinal(r);
    return n;
  }

  std::vector<Report> reports;
  std::function<void(const Report&)> onReport;

 private:
  static bool isFinal(const Report& r) {
    return r.message == WM_UPDATE_ERROR || (r.message == WM_UPDATE_STATUS && r.w == STATUS_COMPLETED);
  }
  static inline UpdatePage* current = nullptr;
  static LRESULT proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (current && message >= WM_UPDATE_STATUS && message <= WM_UPDATE_INFO) {
      Report r{message, w, l, {}};
      if (message == WM_UPDATE_INFO && w == INFO_DEVICE_PATH) r.path = reinterpret_cast<const WCHAR*>(l);
      current->reports.push_back(r);
      if (current->onReport) current->onReport(r);
      return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }
  HWND window_ = nullptr;
};

// Runs the software update of `files` to the handheld the link joins, with
// `flasherDll` as the run's Flasher.dll, reporting to `page`; false when the
// run could not start.
inline bool runSoftwareUpdate(UpdatePage& page, CDataSource* flasherDll, CDataSource* files) {
  HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = nullptr;
  DWORD id = 0;
  const bool started = StartSoftwareUpdate(page.handle(), flasherDll, files, cancel, &thread, &id);
  if (started) page.run(thread);
  CloseHandle(cancel);
  return started;
}

}  // namespace desktop::testing
