// Tap and hold: a loop of its own that watches the stylus after a pen-down
// until it comes up, wanders off or has been held long enough. Time is the
// platform clock's, so a test holds the stylus by moving the hand-stepped
// clock.
#include <cstdlib>

#include "win32/aygshell.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/input.h"

namespace {

constexpr UINT_PTR kHoldTimer = 0x53484731;  // private to the gesture's loop
constexpr DWORD kHandheldRecordSize = 20;  // the record's size on the handheld

bool wanderedOff(HWND window, const MSG& move, POINT down) {
  POINT at{static_cast<int16_t>(LOWORD(move.lParam)), static_cast<int16_t>(HIWORD(move.lParam))};
  if (move.hwnd != window) MapWindowPoints(move.hwnd, window, &at, 1);
  return std::abs(at.x - down.x) > kTapAndHoldSlack || std::abs(at.y - down.y) > kTapAndHoldSlack;
}

}  // namespace

DWORD SHRecognizeGesture(PSHRGINFO info) {
  if (!info || (info->cbSize != sizeof(SHRGINFO) && info->cbSize != kHandheldRecordSize) ||
      !IsWindow(info->hwndClient)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HWND window = info->hwndClient;
  const POINT down = info->ptDown;
  const DWORD holdMs = kTapAndHoldMs * ((info->dwFlags & SHRG_LONGDELAY) ? 2 : 1);
  if (!SetTimer(window, kHoldTimer, holdMs, nullptr)) return 0;
  bool held = false;
  MSG message;
  while (true) {
    if (!GetMessageW(&message, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the program's own loop
      break;
    }
    if (message.message == WM_TIMER && message.hwnd == window && message.wParam == kHoldTimer) {
      // A loop run from a message dispatched here (a message box that came
      // meanwhile) may have taken the release: then the pen was lifted
      // before its time, a tap, though this loop never saw it.
      held = GetKeyState(VK_LBUTTON) < 0;
      break;
    }
    bool penEnds = message.message == WM_LBUTTONUP || message.message == WM_LBUTTONDOWN ||
                   message.message == WM_CANCELMODE ||
                   (message.message == WM_MOUSEMOVE && wanderedOff(window, message, down));
    if (penEnds) {
      // Not a hold: the pen's message is the window's after all.
      PostMessageW(message.hwnd, message.message, message.wParam, message.lParam);
      break;
    }
    if (message.message == WM_MOUSEMOVE) continue;  // a steady hand
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (IsWindow(window)) KillTimer(window, kHoldTimer);
  if (!held) return 0;
  if ((info->dwFlags & SHRG_NOTIFYPARENT) && GetParent(window)) {
    NMRGINFO notification{};
    notification.hdr = {window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), GN_CONTEXTMENU};
    notification.ptAction = down;
    ClientToScreen(window, &notification.ptAction);
    SendMessageW(GetParent(window), WM_NOTIFY, notification.hdr.idFrom, reinterpret_cast<LPARAM>(&notification));
  }
  return GN_CONTEXTMENU;
}
