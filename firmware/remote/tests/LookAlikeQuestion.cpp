// Another program of the handheld showing a window shaped like the platform's
// flash-write question (caption "Flash Write", first control
// "IOCTL_DISK_UNPROTECT"). It ends when closed; its exit code is the number of
// OK commands it was sent.
#include "win32/user.h"

namespace {

int confirmations = 0;

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) ++confirmations;
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = u"LookAlikeQuestion";
  if (!RegisterClassW(&windowClass)) return 100;
  HWND window = CreateWindowExW(0, u"LookAlikeQuestion", u"Flash Write", WS_VISIBLE, 0, 40, 137, 80, nullptr, nullptr,
                                nullptr, nullptr);
  if (!window) return 101;
  if (!CreateWindowExW(0, u"Static", u"IOCTL_DISK_UNPROTECT", WS_CHILD | WS_VISIBLE, 4, 4, 129, 10, window, nullptr,
                       nullptr, nullptr))
    return 102;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return confirmations;
}
