// The dialog's keyboard: IsDialogMessageW with Tab, the arrows within a
// group, Enter and Escape; the tab and group orders (creation order).
#include <algorithm>

#include "Dialogs.h"
#include "WindowManager.h"
#include "win32/errors.h"

namespace hdk::user {
namespace {

DWORD styleOf(HWND w) { return static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)); }

// By the control's own style: while a dialog is being made it is hidden, and
// its controls count all the same.
bool usable(HWND w) { return (styleOf(w) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// `from`'s index among the controls, or the end when it is not one of them.
size_t indexOf(const std::vector<HWND>& controls, HWND from) {
  return static_cast<size_t>(std::find(controls.begin(), controls.end(), from) - controls.begin());
}

// Clicks a button as the keyboard does: the button's own WM_COMMAND to the dialog.
void pressCommand(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control && !IsWindowEnabled(control)) return;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

}  // namespace

bool isTabStop(HWND control) { return (styleOf(control) & WS_TABSTOP) && usable(control); }

}  // namespace hdk::user

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  auto controls = hdk::user::WindowManager::instance().childrenOf(dialog);
  if (controls.empty()) return nullptr;
  size_t n = controls.size();
  size_t at = hdk::user::indexOf(controls, control);
  // Without a starting control, the search starts before the first (or after the last).
  size_t start = at == n ? (previous ? 0 : n - 1) : at;
  for (size_t step = 1; step <= n; ++step) {
    size_t i = previous ? (start + n - step % n) % n : (start + step) % n;
    if (hdk::user::isTabStop(controls[i])) return controls[i];
  }
  return at == n ? nullptr : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  auto controls = hdk::user::WindowManager::instance().childrenOf(dialog);
  size_t n = controls.size();
  size_t at = hdk::user::indexOf(controls, control);
  if (at == n) return nullptr;
  // The group runs from a WS_GROUP control up to the next one.
  size_t first = at;
  while (first > 0 && !(hdk::user::styleOf(controls[first]) & WS_GROUP)) --first;
  size_t last = at + 1;
  while (last < n && !(hdk::user::styleOf(controls[last]) & WS_GROUP)) ++last;
  size_t size = last - first;
  for (size_t step = 1; step < size; ++step) {
    size_t offset = previous ? (at - first + size - step) % size : (at - first + step) % size;
    HWND candidate = controls[first + offset];
    if (hdk::user::usable(candidate)) return candidate;
  }
  return control;
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
  if (!message || !dialog || !message->hwnd) return FALSE;
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  if (message->message == WM_KEYDOWN) {
    auto code = static_cast<UINT>(SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam,
                                               reinterpret_cast<LPARAM>(message)));
    HWND focus = GetFocus();
    switch (message->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0)) {
          SetFocus(next);
          if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
        if (HWND next = GetNextDlgGroupItem(dialog, focus, message->wParam == VK_LEFT || message->wParam == VK_UP)) {
          SetFocus(next);
          if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
          return TRUE;
        }
        // No control of a group holds the focus (the dialog itself has it):
        // the arrow is the window's own key, for a dialog that moves the
        // focus its own way.
        break;
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        // A focused push button is the one pressed; else the default button.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
          hdk::user::pressCommand(dialog, GetDlgCtrlID(message->hwnd));
        } else {
          LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
          hdk::user::pressCommand(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
        }
        return TRUE;
      }
      case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) break;
        hdk::user::pressCommand(dialog, IDCANCEL);
        return TRUE;
      default:
        break;
    }
  }
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}
