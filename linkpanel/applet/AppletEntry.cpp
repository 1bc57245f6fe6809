// Linkpanel.cpl's one export, CPlApplet, as the control panel drives it.
#include <cstring>
#include <memory>

#include "AppletState.h"
#include "LinkpanelApp.h"
#include "LinkpanelChannel.h"
#include "NamedObjects.h"
#include "SettingsPropSheet.h"
#include "hdk/ModuleExports.h"
#include "resource.h"
#include "win32/cpl.h"
#include "win32/errors.h"
#include "win32/images.h"
#include "win32/kernel.h"
#include "win32/registry.h"

namespace linkpanel {
namespace {

CLinkpanelApp theApp;
// The main program's channel, opened when the library loads.
LinkpanelChannel theChannel;

constexpr char16_t kCanonicalName[] = u"GPRS_GSM";

void copyString(UINT id, WCHAR* buffer, size_t capacity) {
  CString text;
  text.LoadString(id);
  std::u16string_view(static_cast<LPCWSTR>(text)).substr(0, capacity - 1).copy(buffer, capacity - 1);
}

void inquire(NEWCPLINFO* info) {
  std::memset(info, 0, sizeof *info);
  info->dwSize = sizeof *info;
  copyString(IDS_APPLET_NAME, info->szName, std::size(info->szName));
  copyString(IDS_APPLET_NAME, info->szInfo, std::size(info->szInfo));
  info->hIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_APPLET));
}

void writeCanonicalName(WCHAR* buffer) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\GPRS_GSM", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    const DWORD group = 2;
    RegSetValueExW(key, u"Group", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&group), sizeof group);
    RegCloseKey(key);
  }
  if (buffer) std::memcpy(buffer, kCanonicalName, sizeof kCanonicalName);
}

// One settings sheet per handheld: a second double-click in this process
// brings the open sheet forward, one in another process finds the mutex.
void doubleClick(HWND panel) {
  AppletState& state = appletState();
  if (state.runningSheet) {
    state.refused = true;
    if (state.lastSheetWindow) SetForegroundWindow(state.lastSheetWindow);
    return;
  }
  state.refused = false;
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kAppletMutex);
  if (!mutex) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return;
  }
  {
    SettingsPropSheet sheet(CWnd::FromHandle(panel));
    if (sheet.HasPages()) {
      state.runningSheet = &sheet;
      sheet.DoModal();
      state.runningSheet = nullptr;
    }
  }
  // The control panel runs no idle time of this library's: its temporary
  // window and drawing objects go with the sheet.
  AfxDeleteTempMap();
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

}  // namespace

AppletState& appletState() {
  static AppletState state;
  return state;
}

}  // namespace linkpanel

LONG CPlApplet(HWND window, UINT message, LPARAM, LPARAM parameter2) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  switch (message) {
    case CPL_INIT:
    case CPL_GETCOUNT:
      return 1;
    case CPL_DBLCLK:
      linkpanel::doubleClick(window);
      return 0;
    case CPL_NEWINQUIRE:
      if (parameter2) linkpanel::inquire(reinterpret_cast<NEWCPLINFO*>(parameter2));
      return 0;
    case CPL_EXIT:
      // Always stopped, also after a refused double-click: the control
      // panel unloads the library, which the thread must not outlive.
      linkpanel::theChannel.StopListener();
      return 0;
    case CPL_IDNAME:
      linkpanel::writeCanonicalName(reinterpret_cast<WCHAR*>(parameter2));
      return 1;
    default:
      return 0;
  }
}

HDK_EXPORT_TABLE(HDK_EXPORT("CPlApplet", CPlApplet));
