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
  // A top-level window inside the desktop area ends where the panel begins
  // (or where the menu bar does, once the panel is down).
  if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
    RECT desktop = hdk::shell::visibleDesktop();
    RECT r;
    GetWindowRect(window, &r);
    if (r.top >= desktop.top && r.top < desktop.bottom) {
      MoveWindow(window, r.left, r.top, r.right - r.left, desktop.bottom - r.top, TRUE);
    }
  }
  return TRUE;
}
