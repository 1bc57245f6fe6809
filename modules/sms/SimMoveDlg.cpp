#include "SimMoveDlg.h"

#include "Io.h"
#include "MainPreferences.h"
#include "Preferences.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "EditCommands.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"

namespace {

constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kClockMs = 500;
constexpr UINT kCloseRequest = WM_APP;
constexpr UINT kDeviceGone = WM_APP + 1;
// The device states in which the SIM's messages can be read.
constexpr int kReadyStates[] = {17, 18};

}  // namespace

BEGIN_MESSAGE_MAP(CSimMoveDlg, CModuleDialog)
  ON_BN_CLICKED(IDC_SIM_YES, OnYes)
  ON_BN_CLICKED(IDC_SIM_NO, OnNo)
  ON_WM_TIMER()
  ON_MESSAGE(kCloseRequest, OnCloseRequest)
END_MESSAGE_MAP()

CSimMoveDlg::CSimMoveDlg(int used, int capacity, CWnd* parent)
    : CModuleDialog(IDD_SIM_MOVE, parent), m_used(used), m_capacity(capacity), m_banner(IDP_MESSAGE_BANNER) {
  SetBannerFont(m_banner);
}

void CSimMoveDlg::DoDataExchange(CDataExchange* exchange) {
  CModuleDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_SIM_BANNER, m_banner);
  DDX_Control(exchange, IDC_SIM_PROGRESS, m_progress);
}

BOOL CSimMoveDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  const bool full = m_used == m_capacity;
  GetDlgItem(IDC_SIM_NOTE)->ShowWindow(full ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_SIM_NOTE_LABEL)->ShowWindow(full ? SW_SHOW : SW_HIDE);
  m_progress.ShowWindow(SW_HIDE);
  m_timer = SetTimer(kClockTimer, kClockMs, nullptr);
  return TRUE;
}

void CSimMoveDlg::OnYes() {
  const GSM::Result result = GSM::sms.moveSimMessages();
  if (!result.isOk()) {
    MessageBox(result.getErrorMessage(), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    OnOK();
    return;
  }
  GetDlgItem(IDC_SIM_YES)->EnableWindow(FALSE);
  GetDlgItem(IDC_SIM_NO)->EnableWindow(FALSE);
  GetDlgItem(IDC_SIM_NOTE)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_SIM_NOTE_LABEL)->ShowWindow(SW_HIDE);
  m_progress.SetRange32(0, m_used);
  m_progress.SetPos(0);
  m_progress.ShowWindow(SW_SHOW);
}

void CSimMoveDlg::OnNo() {
  if (GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences()) preferences->setRuntimeSetting(false);
  OnOK();
}

void CSimMoveDlg::AdvanceProgress() {
  if (!m_hWnd) return;
  const int next = m_progress.GetPos() + 1;
  if (next <= m_used) m_progress.SetPos(next);
}

LRESULT CSimMoveDlg::OnCloseRequest(WPARAM, LPARAM) {
  ShowWindow(SW_HIDE);
  MessageBox(LoadSmsString(IDS_SIM_DONE), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONINFORMATION);
  OnOK();
  return 0;
}

void CSimMoveDlg::OnTimer(UINT_PTR id) {
  if (id == kClockTimer && m_clock.hasClockJumped()) {
    OnOK();
    return;
  }
  Default();
}

void CSimMoveDlg::eventStatusChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int status = GSM::device.getStatus();
  if (!m_hWnd || status == kReadyStates[0] || status == kReadyStates[1]) return;
  m_closePending = true;
  PostMessage(kDeviceGone);
}

LRESULT CSimMoveDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_closePending) {
    m_closePending = false;
    OnOK();
    return 0;
  }
  return CModuleDialog::WindowProc(message, wParam, lParam);
}

void CSimMoveDlg::OnOK() {
  if (m_timer) KillTimer(m_timer);
  m_timer = 0;
  DestroyWindow();
}

void CSimMoveDlg::PostNcDestroy() {
  CModuleDialog::PostNcDestroy();
  TheSmsApp().SimWindowGone();
  delete this;
}
