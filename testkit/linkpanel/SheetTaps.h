// How the applet's tests drive its sheets: a tap on a list item as the
// stylus gives it, and a control of the page a sheet shows.
#pragma once

#include "BarButtons.h"
#include "hdk/Input.h"
#include "hdk/TitleBar.h"
#include "hdk/WindowList.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"
#include "win32/input.h"
#include "win32/prsht.h"
#include "win32/tabctrl.h"
#include "win32/user.h"

namespace linkpanel::testing {

inline LPARAM itemCentre(HWND list, int index) {
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds));
  return MAKELONG((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
}

// Pen down and up inside the item's bounds: the pen-up waits in the queue,
// where a list that watches for a tap-and-hold finds it.
inline void tapItem(HWND list, int index) {
  const LPARAM at = itemCentre(list, index);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
}

// Pen down on the item and held there until the shell's hold time is over
// (the pen-up comes after the list has acted).
inline void holdItem(HWND list, int index) {
  const LPARAM at = itemCentre(list, index);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
}

inline HWND pageItem(HWND sheet, int id) { return GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), id); }

// A tap on the screen as the stylus gives it; what the tap does is done
// before this returns.
inline bool tapAt(POINT point) {
  if (!hdk::input::tap(point)) return false;
  MSG message;
  for (int n = 0; n < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

inline bool tapButton(HWND button) {
  RECT place{};
  if (!button || !IsWindowVisible(button) || !GetWindowRect(button, &place)) return false;
  return tapAt(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
}

// A tap on the sheet's tab `index`; the page it shows is there before this
// returns.
inline bool tapTab(HWND sheet, int index) {
  HWND tabs = PropSheet_GetTabControl(sheet);
  RECT tab{}, place{};
  if (!SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab)) ||
      !GetWindowRect(tabs, &place)) {
    return false;
  }
  return tapAt(POINT{place.left + (tab.left + tab.right) / 2, place.top + (tab.top + tab.bottom) / 2});
}

// A tap on the command `command` of the menu bar the window owns along the
// bottom of the screen.
inline bool tapMenuBar(HWND window, int command) {
  for (const auto& shown : hdk::visibleTopLevelWindows()) {
    if (GetParent(shown.window) == window && GetDlgCtrlID(shown.window) == 0xE800) {
      return hdk::testing::tapBarButton(shown.window, command);
    }
  }
  return false;
}

// A tap on the title bar's OK, which shows only while the window is in front
// and asks for it; the command the tap gives is handled before this returns.
inline bool tapTitleOk(HWND window) {
  if (GetForegroundWindow() != window || !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN)) return false;
  constexpr RECT ok = hdk::titlebar::kOkButton;
  if (!hdk::input::tap(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2})) return false;
  bool handled = false;
  MSG message;
  for (int n = 0; n < 10000 && !handled && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
    handled = message.message == WM_COMMAND && message.hwnd == window && LOWORD(message.wParam) == IDOK;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return handled;
}

}  // namespace linkpanel::testing
