#include "SettingsPropSheet.h"

#include "AppletState.h"
#include "LinkpanelChannel.h"
#include "NamedObjects.h"
#include "resource.h"
#include "win32/strings.h"
#include "win32/messagebox.h"
#include "win32/prsht.h"

namespace linkpanel {
namespace {

const UINT g_closeSoftwareMessage = GetCloseSoftwareMessage();

}  // namespace

BEGIN_MESSAGE_MAP(SettingsPropSheet, CPs0)
  ON_REGISTERED_MESSAGE(g_closeSoftwareMessage, OnCloseSoftware)
  ON_WM_ACTIVATE()
  ON_MESSAGE(kHelpRequest, OnHelpRequest)
END_MESSAGE_MAP()

SettingsPropSheet::SettingsPropSheet(CWnd* parent)
    : CPs0(IDS_APPLET_NAME, parent), list_(std::make_unique<ConnectionList>(AfxGetResourceHandle())) {
  m_psh.dwFlags |= PSH_USECALLBACK;
  m_psh.pfnCallback = SheetCallback;
  if (!list_->Enumerate()) {
    CString text, caption;
    text.LoadString(IDS_NO_RAS_ENTRIES);
    caption.LoadString(IDS_APPLET_NAME);
    MessageBoxW(parent ? parent->m_hWnd : nullptr, text, caption, MB_OK | MB_ICONSTOP);
    return;
  }
  connectionsPage_ = std::make_unique<ConnectionsPropPage>(list_.get(), this);
  devicePage_ = std::make_unique<DevicePropPage>(this);
  statisticsPage_ = std::make_unique<StatisticsPropPage>(this);
  logPage_ = std::make_unique<LogPropPage>(this);
  AddPage(connectionsPage_.get());
  AddPage(devicePage_.get());
  AddPage(statisticsPage_.get());
  AddPage(logPage_.get());
}

SettingsPropSheet::~SettingsPropSheet() = default;

int SettingsPropSheet::SheetCallback(HWND window, UINT message, LPARAM parameter) {
  if (message == PSCB_GETLINKTEXT) {
    CString text;
    text.LoadString(IDS_LINK_TEXT);
    lstrcpynW(reinterpret_cast<WCHAR*>(parameter), text, PSH_TITLE_MAX);
    return 0;
  }
  return CPs0::PropSheetCallback(window, message, parameter);
}

INT_PTR SettingsPropSheet::DoModal() {
  LinkpanelChannel* channel = LinkpanelChannel::instance();
  if (!channel || !channel->StartListener()) {
    CString text, caption;
    text.LoadString(IDS_NO_MAIN_PROGRAM);
    caption.LoadString(IDS_APPLET_NAME);
    MessageBoxW(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, text, caption, MB_OK | MB_ICONSTOP);
  }
  return CPs0::DoModal();
}

void SettingsPropSheet::ShowMenuBar(UINT menuId) {
  if (!m_hWnd) return;
  if (!commandBar_.m_hWnd && !commandBar_.CreateEx(this)) return;
  commandBar_.InsertMenuBar(0);
  if (menuId) commandBar_.InsertMenuBar(menuId);
}

LRESULT SettingsPropSheet::OnCloseSoftware(WPARAM bits, LPARAM) {
  if (bits & CLOSE_APPLET) PostMessage(WM_COMMAND, IDOK);
  return 0;
}

LRESULT SettingsPropSheet::OnHelpRequest(WPARAM, LPARAM) {
  openAppletHelp();
  return TRUE;
}

void SettingsPropSheet::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CPs0::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) appletState().lastSheetWindow = m_hWnd;
}

}  // namespace linkpanel
