#include "DateTimePickerDlg.h"

#include "ReclaimActivation.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "afx/DataExchange.h"
#include "win32/kernel.h"

CDateTimePickerDlg::CDateTimePickerDlg(const CString& variableName, CString* result, CWnd* parent)
    : CDialog(IDD_DATETIME_PICKER, parent), m_variableName(variableName), m_result(result) {
  m_bFullScreen = FALSE;
}

bool CDateTimePickerDlg::IsTime() const { return m_variableName == LoadSmsString(IDS_VARIABLE_TIME); }

CString CDateTimePickerDlg::TextOf(bool time, const SYSTEMTIME& local) {
  CString text;
  if (time) {
    text.Format(u"%02d:%02d ", local.wHour, local.wMinute);
    return text;
  }
  text.Format(u"%04d-%02d-%02d", local.wYear, local.wMonth, local.wDay);
  return LoadSmsString(IDS_DATE_PREFIX) + text;
}

void CDateTimePickerDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_PICKER_GROUP, m_group);
  DDX_Control(exchange, IDC_DATE_PICKER, m_dateControl);
  DDX_Control(exchange, IDC_TIME_PICKER, m_timeControl);
}

LRESULT CDateTimePickerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The input panel coming and going must not lay the small dialog out again.
  if (message == WM_SETTINGCHANGE) return 1;
  if (message == WM_HELP) return ShowSmsHelp();
  if (message == WM_ERASEBKGND) ReclaimActivation(*this);
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDateTimePickerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SYSTEMTIME now{};
  GetLocalTime(&now);
  if (IsTime()) {
    m_timeControl.SetTime(&now);
    m_timeControl.ShowWindow(SW_SHOW);
    m_dateControl.ShowWindow(SW_HIDE);
    CString title = LoadSmsString(IDS_CHOOSE);
    title.Replace(u"...", u" ");
    m_group.SetWindowText(title + LoadSmsString(IDS_VARIABLE_TIME));
  } else {
    m_dateControl.SetFormat(u"yyyy-MM-dd");
    m_dateControl.SetTime(&now);
  }
  return TRUE;
}

void CDateTimePickerDlg::OnOK() {
  SYSTEMTIME picked{};
  GetLocalTime(&picked);
  (IsTime() ? m_timeControl : m_dateControl).GetTime(&picked);
  if (m_result) *m_result = TextOf(IsTime(), picked);
  CDialog::OnOK();
}
