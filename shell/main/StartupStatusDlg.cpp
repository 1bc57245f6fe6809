#include "StartupStatusDlg.h"

#include "Device.h"
#include "PhoneStateIds.h"
#include "PhoneStateRules.h"
#include "PhoneStateWnd.h"

namespace {

constexpr int kSuspending = 8;

}  // namespace

CStartupStatusDlg::CStartupStatusDlg(CPhoneStateWnd* host, int status)
    : CPhoneStateDialog(IDD_STARTUP_STATUS, IDC_STATUS_CAPTION, host), m_status(status) {}

BOOL CStartupStatusDlg::OnInitDialog() {
  CPhoneStateDialog::OnInitDialog();
  AttachKey(IDC_KEY_SOS, std::make_unique<CImageButton>(0));
  AttachKey(IDC_KEY_CANCEL, std::make_unique<CImageButton>(0));
  m_statusText.SubclassDlgItem(IDC_STATUS_TEXT, this);
  ArrangeKeysRightToLeft(IDC_KEY_CANCEL, IDC_KEY_SOS);
  SetStatus(m_status);
  return TRUE;
}

void CStartupStatusDlg::SetStatus(int status) {
  m_status = status;
  const StartupStatusView view = StartupStatusViewFor(status);
  if (view.textId) {
    SetItemText(IDC_STATUS_TEXT, view.textId);
  } else {
    SetDlgItemTextW(m_hWnd, IDC_STATUS_TEXT, u"");
  }
  if (CWnd* sos = GetDlgItem(IDC_KEY_SOS)) sos->ShowWindow(view.sos ? SW_SHOW : SW_HIDE);
  if (CWnd* cancel = GetDlgItem(IDC_KEY_CANCEL)) cancel->ShowWindow(view.cancel ? SW_SHOW : SW_HIDE);
}

BOOL CStartupStatusDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_KEY_SOS: Host()->ShowEmergency(); return TRUE;
    case IDCANCEL:
    case IDC_KEY_CANCEL:
      if (m_status != kSuspending) GSM::device.clearState();
      return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}
