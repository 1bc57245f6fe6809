#include "SettingsPropSheet.h"

#include "AppletState.h"
#include "NamedObjects.h"
#include "resource.h"
#include "win32/messagebox.h"

namespace linkpanel {
namespace {

const UINT g_closeSoftwareMessage = GetCloseSoftwareMessage();

}  // namespace

BEGIN_MESSAGE_MAP(SettingsPropSheet, CPropertySheet)
  ON_REGISTERED_MESSAGE(g_closeSoftwareMessage, OnCloseSoftware)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

SettingsPropSheet::SettingsPropSheet(CWnd* parent)
    : CPropertySheet(IDS_APPLET_NAME, parent), list_(std::make_unique<ConnectionList>(AfxGetResourceHandle())) {
  if (!list_->Enumerate()) {
    CString text, caption;
    text.LoadString(IDS_NO_RAS_ENTRIES);
    caption.LoadString(IDS_APPLET_NAME);
    MessageBoxW(parent ? parent->m_hWnd : nullptr, text, caption, MB_OK | MB_ICONSTOP);
    return;
  }
  connectionsPage_ = std::make_unique<ConnectionsPropPage>(list_.get());
  AddPage(connectionsPage_.get());
}

SettingsPropSheet::~SettingsPropSheet() = default;

LRESULT SettingsPropSheet::OnCloseSoftware(WPARAM bits, LPARAM) {
  if (bits & CLOSE_APPLET) PostMessage(WM_COMMAND, IDOK);
  return 0;
}

void SettingsPropSheet::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CPropertySheet::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) appletState().lastSheetWindow = m_hWnd;
}

}  // namespace linkpanel
