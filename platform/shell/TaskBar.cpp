// The shell's task bar window, which the status strip finds by its class and
// lives in as a child.
#include <mutex>

#include "hdk/Shell.h"
#include "win32/gdi.h"
#include "win32/paint.h"

namespace hdk::shell {
namespace {

constexpr const char16_t* kTaskBarClass = u"HHTaskBar";

LRESULT taskBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_ACTIVECAPTION));
    EndPaint(window, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND createTaskBar() {
  if (HWND existing = FindWindowW(kTaskBarClass, nullptr)) return existing;
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW info{};
    info.lpfnWndProc = taskBarProcedure;
    info.lpszClassName = kTaskBarClass;
    RegisterClassW(&info);
  });
  // A tap on the bar's children never takes the foreground from the program
  // in front.
  HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, kTaskBarClass, u"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYCAPTION), nullptr, nullptr, nullptr, nullptr);
  // Shown without taking the foreground from anybody; a full-screen window
  // covers it with the title bar.
  if (bar) ShowWindow(bar, SW_SHOWNA);
  return bar;
}

}  // namespace hdk::shell
