// The input panel: a window's wish, applied when its program is in front,
// and the panel's information.

#include "hdk/Shell.h"
#include "win32/aygshell.h"
#include "win32/errors.h"

namespace {

// The program in front decides: its thread's windows, also those still being
// set up and not yet shown (a dialog asking in WM_INITDIALOG).
bool mayMovePanel(HWND window) {
  HWND foreground = GetForegroundWindow();
  if (!foreground) return true;
  DWORD frontProcess = 0, process = 0;
  DWORD frontThread = GetWindowThreadProcessId(foreground, &frontProcess);
  DWORD thread = GetWindowThreadProcessId(window, &process);
  return frontThread == thread && frontProcess == process;
}

}  // namespace

BOOL SHSipPreference(HWND window, SIPSTATE state) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!mayMovePanel(window)) return TRUE;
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
