#include "UiThreadRunner.h"

#include <memory>
#include <new>

#include "afx/ModuleState.h"
#include "win32/errors.h"
#include "win32/user.h"

namespace {

constexpr WCHAR kClassName[] = u"HdkUiThreadRunner";
// The runner's own window is the only one that sees this code.
constexpr UINT kRunWork = WM_APP;

using Work = std::function<void()>;

}  // namespace

UiThreadRunner::~UiThreadRunner() { Destroy(); }

bool UiThreadRunner::Create() {
  if (m_window) return true;
  // The class is the process's, shared by every program and module that
  // makes a runner: it carries only the platform's own procedure, and each
  // window takes the procedure of the code that made it, so that a module
  // unloaded since leaves nothing behind that another runner would call.
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.hInstance = AfxGetInstanceHandle();
  windowClass.lpszClassName = kClassName;
  if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  HWND window = CreateWindowExW(0, kClassName, u"", 0, 0, 0, 1, 1, nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
  if (!window) return false;
  SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&UiThreadRunner::WindowProcedure));
  m_window = window;
  return true;
}

void UiThreadRunner::Destroy() {
  HWND window = m_window.exchange(nullptr);
  if (!window) return;
  MSG message{};
  while (PeekMessageW(&message, window, kRunWork, kRunWork, PM_REMOVE)) delete reinterpret_cast<Work*>(message.lParam);
  DestroyWindow(window);
}

bool UiThreadRunner::Run(std::function<void()> work) {
  HWND window = m_window;
  if (!window || !work) return false;
  auto queued = std::unique_ptr<Work>(new (std::nothrow) Work(std::move(work)));
  if (!queued || !PostMessageW(window, kRunWork, 0, reinterpret_cast<LPARAM>(queued.get()))) return false;
  queued.release();
  return true;
}

LRESULT UiThreadRunner::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunWork) return DefWindowProcW(window, message, wParam, lParam);
  std::unique_ptr<Work> work(reinterpret_cast<Work*>(lParam));
  (*work)();
  return 0;
}
