#include "CModuleDialog.h"

#include "HiddenOwner.h"

BEGIN_MESSAGE_MAP(CModuleDialog, CDialog)
  ON_WM_SHOWWINDOW()
  ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CModuleDialog::CModuleDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CModuleDialog::~CModuleDialog() { m_commandBar.DestroyWindow(); }

BOOL CModuleDialog::CreateWithOwner(UINT templateId) {
  m_pOwnerWnd = CreateHiddenOwner();
  if (!m_pOwnerWnd) return FALSE;
  if (Create(templateId, m_pOwnerWnd)) return TRUE;
  // The dialog never existed, so PostNcDestroy will not run for it: the
  // owner goes now instead of staying behind as a hidden top-level window.
  DestroyHiddenOwner(m_pOwnerWnd);
  return FALSE;
}

BOOL CModuleDialog::CreateKeepingActive(UINT templateId) {
  HWND active = ::GetActiveWindow();
  ::SetActiveWindow(nullptr);
  BOOL created = Create(templateId, nullptr);
  ::SetActiveWindow(active);
  return created;
}

BOOL CModuleDialog::CreateOrShow(UINT templateId, CWnd* parent) {
  if (!m_hWnd && !Create(templateId, parent)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CModuleDialog::CreateCommandBar(UINT menuBarId, UINT toolBarId) {
  if (!m_commandBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_TOP)) return FALSE;
  return FillCommandBar(menuBarId, toolBarId);
}

BOOL CModuleDialog::RebuildCommandBar(UINT menuBarId, UINT toolBarId) {
  if (!m_commandBar.m_hWnd) return FALSE;
  while (m_commandBar.GetCount() > 0) m_commandBar.SendMessage(TB_DELETEBUTTON, 0);
  return FillCommandBar(menuBarId, toolBarId);
}

BOOL CModuleDialog::FillCommandBar(UINT menuBarId, UINT toolBarId) {
  if (!m_commandBar.InsertMenuBar(menuBarId)) return FALSE;
  if (toolBarId != 0 && !m_commandBar.LoadToolBar(toolBarId)) return FALSE;
  if (!m_commandBar.AddAdornments(0)) return FALSE;
  m_commandBar.SetBarStyle(m_commandBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
  return TRUE;
}

namespace {

struct HideOwned {
  HWND owner;
};

BOOL HideIfOwned(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<HideOwned*>(parameter);
  if (::GetParent(window) == search->owner) ::ShowWindow(window, SW_HIDE);
  return TRUE;
}

}  // namespace

BOOL CModuleDialog::HideOwnedWindows() {
  if (!IsWindowEnabled()) return TRUE;
  HideOwned search{m_hWnd};
  BOOL result = EnumWindows(HideIfOwned, reinterpret_cast<LPARAM>(&search));
  if (m_commandBar.m_hWnd) m_commandBar.ShowWindow(SW_SHOW);
  return result;
}

BOOL CModuleDialog::IsForeground() {
  CWnd* foreground = CWnd::GetForegroundWindow();
  return foreground && foreground->m_hWnd == m_hWnd;
}

BOOL CModuleDialog::OnInitDialog() {
  if (m_pOwnerWnd) {
    CString caption;
    GetWindowText(caption);
    m_pOwnerWnd->SetWindowText(caption);
  }
  return CDialog::OnInitDialog();
}

void CModuleDialog::PostNcDestroy() { DestroyHiddenOwner(m_pOwnerWnd); }

void CModuleDialog::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (m_commandBar.m_hWnd) m_commandBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CModuleDialog::OnWindowPosChanged(WINDOWPOS* position) {
  CDialog::OnWindowPosChanged(position);
  if (m_commandBar.m_hWnd) m_commandBar.ShowWindow(IsForeground() && IsWindowVisible() ? SW_SHOW : SW_HIDE);
}
