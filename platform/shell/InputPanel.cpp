// The input panel: each window's wish, applied while the window is in the
// foreground, and the panel's information.

#include "hdk/Shell.h"
#include "win32/aygshell.h"
#include "win32/errors.h"

namespace {

HWND topLevelOf(HWND window) {
  while (window && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

}  // namespace

BOOL SHSipPreference(HWND window, SIPSTATE state) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HWND foreground = GetForegroundWindow();
  if (foreground && topLevelOf(window) != foreground) return TRUE;
  if (state == SIP_UP) hdk::shell::setSipUp(true);
  if (state == SIP_DOWN || state == SIP_FORCEDOWN) hdk::shell::setSipUp(false);
  return TRUE;
}

BOOL SHSipInfo(UINT action, UINT, void* parameter, UINT) {
  auto* info = static_cast<SIPINFO*>(parameter);
  if ((action != SPI_GETSIPINFO && action != SPI_SETSIPINFO) || !info || info->cbSize != sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (action == SPI_SETSIPINFO) {
    hdk::shell::setSipUp(info->fdwFlags & SIPF_ON);
    return TRUE;
  }
  info->fdwFlags = SIPF_DOCKED | (hdk::shell::sipUp() ? SIPF_ON : SIPF_OFF);
  info->rcVisibleDesktop = hdk::shell::visibleDesktop();
  info->rcSipRect = hdk::shell::sipRect();
  info->dwImDataSize = 0;
  info->pvImData = nullptr;
  return TRUE;
}
