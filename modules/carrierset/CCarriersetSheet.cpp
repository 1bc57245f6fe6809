#include "CCarriersetSheet.h"

#include "CarriersetIds.h"
#include "CarriersetModule.h"
#include "Device.h"
#include "Folders.h"
#include "ServiceId.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "hdk/TitleBar.h"
#include "win32/messagebox.h"

namespace {

constexpr int kHomeNetwork = 1;
constexpr int kRoaming = 5;
constexpr short kNotRegisteredCause = 4244;

}  // namespace

bool CheckRegistration(short functionCode) {
  const int status = GSM::device.getNetStatus(GSM::Device::cGsm);
  if (status == kHomeNetwork || status == kRoaming) return true;
  ShowResultError(GSM::Result(functionCode, kNotRegisteredCause, GSM::Result::cStringId));
  return false;
}

void ShowResultError(const GSM::Result& result) {
  if (result.isOk()) return;
  const WCHAR* text = result.getErrorMessage();
  CWnd* front = CWnd::GetForegroundWindow();
  MessageBoxW(front != nullptr ? front->m_hWnd : nullptr, text != nullptr ? text : u"", AfxGetAppName(),
              MB_OK | MB_ICONSTOP);
}

BEGIN_MESSAGE_MAP(CCarriersetSheet, CPs0)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND_RANGE(ID_EDIT_PASTE, ID_EDIT_COPY, OnEditCommand)
  ON_COMMAND(ID_PICK_CONTACT, OnPickContact)
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

// The sheet's help is the network settings' topic whatever path the
// application holds; the application's own path is back afterwards.
LRESULT CCarriersetSheet::OnHelp(WPARAM, LPARAM) {
  CWinApp* app = AfxGetApp();
  LPWSTR link = GetHelpLink(u"Carrierset");
  if (!link) return FALSE;
  LPCWSTR saved = app->m_pszHelpFilePath;
  app->m_pszHelpFilePath = link;
  app->WinHelp();
  app->m_pszHelpFilePath = saved;
  delete[] link;
  return TRUE;
}

CCarriersetSheet::CCarriersetSheet(UINT startPage) : CPs0(static_cast<LPCWSTR>(nullptr), nullptr, startPage) {
  CString window, title;
  window.LoadString(IDS_VOICE);
  title.LoadString(IDS_NETWORK_SETTINGS);
  SetCaption(window + u":" + title);
  AddPage(&m_barring);
  AddPage(&m_forwarding);
  AddPage(&m_operator);
}

CCarriersetSheet::~CCarriersetSheet() = default;

BOOL CCarriersetSheet::Open() {
  if (!CreateWithOwner(static_cast<DWORD>(-1), WS_EX_CAPTIONOKBTN)) return FALSE;
  m_commandBar.CreateEx(this);
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  // The active page shows its bar.
  if (CPropertyPage* page = GetActivePage()) page->OnSetActive();
  return TRUE;
}

void CCarriersetSheet::ShowCommandBar(bool editMenu, bool pickButton) {
  if (!m_commandBar.m_hWnd) return;
  while (m_commandBar.GetCount() > 0) m_commandBar.SendMessage(TB_DELETEBUTTON, 0);
  if (editMenu) m_commandBar.InsertMenuBar(IDM_EDIT);
  if (pickButton) m_commandBar.LoadToolBar(IDR_FORWARDING_TOOLBAR);
  m_commandBar.Show(TRUE);
}

bool CCarriersetSheet::PageShown(int serviceId) {
  if (!m_hWnd) return false;
  const int page = GetActiveIndex();
  return (page == 0 && serviceId == GSM::cCallBarring) || (page == 1 && serviceId == GSM::cCallForwarding) ||
         (page == 2 && serviceId == GSM::cOperatorSelection);
}

void CCarriersetSheet::OnOK() { DestroyWindow(); }

void CCarriersetSheet::OnWindowPosChanged(WINDOWPOS* position) {
  CPs0::OnWindowPosChanged(position);
  KeepAtOwnersTop(position);
}

void CCarriersetSheet::OnEditCommand(UINT id) {
  CWnd* focus = CWnd::GetFocus();
  if (focus == nullptr) return;
  const UINT message = id == ID_EDIT_CUT ? 0x0300 : id == ID_EDIT_COPY ? 0x0301 : 0x0302;  // cut, copy, paste
  focus->SendMessage(message);
}

void CCarriersetSheet::OnPickContact() { m_forwarding.PickContact(); }

void CCarriersetSheet::PostNcDestroy() {
  m_commandBar.DestroyWindow();
  CPs0::PostNcDestroy();
  SheetGone(this);
}
