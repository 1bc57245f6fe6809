// How the applet's tests drive its sheets: a tap on a list item as the
// stylus gives it, and a control of the page a sheet shows.
#pragma once

#include "BarButtons.h"
#include "OwnWindowTaps.h"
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

// The taps every screen test has, under the names the applet's tests know.
using hdk::testing::tapAt;
using hdk::testing::tapMenuBar;
using hdk::testing::tapTitleOk;
inline bool tapButton(HWND button) { return hdk::testing::tapControl(button); }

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

}  // namespace linkpanel::testing
