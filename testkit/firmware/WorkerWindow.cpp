/*
 * Collects what a flashing worker tells its window. run() pumps messages on the calling thread,
 * proc records them and may set the cancel event, and the worker's exit code is returned.
 */
#include "WorkerWindow.h"

#include "win32/kernel.h"
#include "win32/user.h"

namespace firmware::testing {
namespace {

WorkerWindow* current = nullptr;

}  // namespace

WorkerWindow::WorkerWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = u"FlashWorkerWindow";
  RegisterClassW(&windowClass);
  window_ = CreateWindowExW(0, u"FlashWorkerWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  cancel_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  current = this;
}

WorkerWindow::~WorkerWindow() {
  current = nullptr;
  DestroyWindow(window_);
  CloseHandle(cancel_);
}

LRESULT WorkerWindow::proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (current && ((message >= 0x501 && message <= 0x503) || message == WM_COMMAND)) {
    current->reports.push_back({message, w, l});
    // Zero means no cancel step, so step 0 cannot be chosen.
    if (message == 0x501 && current->cancelAt_ != 0 && w == current->cancelAt_) SetEvent(current->cancel_);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

void PumpUntilThreadEnds(HANDLE thread) {
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // A worker blocked in SendMessage needs this thread to keep pumping, so each wait lasts 5 ms
    // at most.
    if (WaitForSingleObject(thread, 5) == WAIT_OBJECT_0) break;
  }
  // Catches messages posted between the last look and the thread's end.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

DWORD WorkerWindow::run(HANDLE thread) {
  PumpUntilThreadEnds(thread);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  // run() closes the handle, so callers must not use it afterwards.
  CloseHandle(thread);
  return code;
}

}  // namespace firmware::testing
