// How the applet's tests drive its sheets: a tap on a list item as the
// stylus gives it, and a control of the page a sheet shows.
#pragma once

#include "BarButtons.h"
#include "HandheldDriver.h"
#include "OwnWindowTaps.h"
#include "hdk/Input.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"
#include "win32/input.h"
#include "win32/prsht.h"
#include "win32/tabctrl.h"
#include "win32/user.h"

namespace linkpanel::testing {

inline POINT itemCentre(HWND list, int index) {
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds));
  POINT centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  ClientToScreen(list, &centre);
  return centre;
}

// A tap on the item as the stylus gives it.
inline void tapItem(HWND list, int index) { hdk::testing::tapAt(itemCentre(list, index)); }

// The pen put down on the item and held there until the shell's hold time
// is over; it is lifted once the list has acted on the hold.
inline void holdItem(HWND list, int index) {
  const POINT at = itemCentre(list, index);
  hdk::input::pen(hdk::input::Pen::Down, at);
  hdk::testing::HandheldDriver::pump();
  hdk::input::pen(hdk::input::Pen::Up, at);
  hdk::testing::HandheldDriver::pump();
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
