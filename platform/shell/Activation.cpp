// What a window keeps of the input panel between its activations, and how
// it follows the panel.
#include "hdk/Shell.h"
#include "win32/aygshell.h"
#include "win32/errors.h"

namespace {

bool validRecord(PSHACTIVATEINFO info) {
  if (info && info->cbSize == sizeof(SHACTIVATEINFO)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM, PSHACTIVATEINFO info, DWORD) {
  if (!validRecord(info) || !IsWindow(window)) return FALSE;
  if (LOWORD(wParam) == WA_INACTIVE) {
    info->fActive = 0;
    info->fSipUp = hdk::shell::sipUp() ? 1 : 0;
    info->hwndLastFocus = GetFocus();
  } else {
    info->fActive = 1;
    hdk::shell::setSipUp(info->fSipUp != 0);
  }
  return TRUE;
}

BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM, PSHACTIVATEINFO info) {
  if (!validRecord(info) || !IsWindow(window)) return FALSE;
  if (wParam != SPI_SETSIPINFO) return FALSE;
  if (!info->fActive) return TRUE;
  info->fSipUp = hdk::shell::sipUp() ? 1 : 0;
  // A top-level window of the desktop area that reaches under the raised
  // panel ends where the panel begins; one that ended there reaches down to
  // the menu bar again once the panel is lowered. Smaller windows stay.
  if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
    RECT desktop = hdk::shell::visibleDesktop();
    RECT panel = hdk::shell::sipRect();
    RECT r;
    GetWindowRect(window, &r);
    bool follows = r.bottom > desktop.bottom || r.bottom == panel.top;
    if (follows && r.top >= desktop.top && r.top < desktop.bottom) {
      MoveWindow(window, r.left, r.top, r.right - r.left, desktop.bottom - r.top, TRUE);
    }
  }
  return TRUE;
}
