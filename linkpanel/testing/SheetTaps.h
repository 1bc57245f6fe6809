// How the applet's tests drive its sheets: a tap on a list item as the
// stylus gives it, and a control of the page a sheet shows.
#pragma once

#include "win32/commctrl.h"
#include "win32/prsht.h"
#include "win32/user.h"

namespace linkpanel::testing {

// Pen down and up inside the item's bounds.
inline void tapItem(HWND list, int index) {
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds));
  const LPARAM at = MAKELONG((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
}

inline HWND pageItem(HWND sheet, int id) { return GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), id); }

}  // namespace linkpanel::testing
