// Full-screen switches and the Pocket PC set-up of dialogs.
#include "ShellStateInternal.h"
#include "hdk/Shell.h"
#include "hdk/TitleBar.h"
#include "win32/aygshell.h"
#include "win32/errors.h"
#include "win32/gdi.h"

BOOL SHFullScreen(HWND window, DWORD state) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // What a window hides stays hidden while that window is on the screen: a
  // program that ends without showing the bar again leaves it to the next.
  if (state & SHFS_HIDETASKBAR) hdk::shell::showTaskBar(false, window);
  if (state & SHFS_SHOWTASKBAR) hdk::shell::showTaskBar(true);
  if (state & SHFS_HIDESIPBUTTON) hdk::shell::showSipButton(false, window);
  if (state & SHFS_SHOWSIPBUTTON) hdk::shell::showSipButton(true);
  if (state & SHFS_HIDESTARTICON) hdk::shell::showStartIcon(false, window);
  if (state & SHFS_SHOWSTARTICON) hdk::shell::showStartIcon(true);
  return TRUE;
}

BOOL SHInitDialog(PSHINITDLGINFO info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HWND dialog = info->hDlg;
  DWORD flags = info->dwFlags;
  if (flags & SHIDIF_DONEBUTTON) {
    // A page asks for the OK of the sheet it sits in: the title bar shows
    // top-level windows only.
    HWND top = dialog;
    while (GetWindowLongW(top, GWL_STYLE) & WS_CHILD) {
      HWND parent = GetParent(top);
      if (!parent) break;
      top = parent;
    }
    SetWindowLongW(top, GWL_EXSTYLE, static_cast<LONG>(GetWindowLongW(top, GWL_EXSTYLE) | WS_EX_CAPTIONOKBTN));
  }
  if (flags & SHIDIF_SIPDOWN) SHSipPreference(dialog, SIP_DOWN);
  if (!(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD)) {
    const int top = GetSystemMetrics(SM_CYCAPTION);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int screenBottom = GetSystemMetrics(SM_CYSCREEN);
    if (flags & SHIDIF_FULLSCREENNOMENUBAR) {
      MoveWindow(dialog, 0, top, width, screenBottom - top, TRUE);
    } else if (flags & SHIDIF_SIZEDLGFULLSCREEN) {
      MoveWindow(dialog, 0, top, width, screenBottom - GetSystemMetrics(SM_CYMENU) - top, TRUE);
    } else if (flags & SHIDIF_SIZEDLG) {
      RECT desktop = hdk::shell::visibleDesktop();
      MoveWindow(dialog, desktop.left, desktop.top, desktop.right - desktop.left, desktop.bottom - desktop.top, TRUE);
    }
  }
  return TRUE;
}
