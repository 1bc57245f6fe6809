#include "DeleteMessagesDlg.h"

#include <vector>

#include "MessageContainer.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsMainDlg.h"
#include "SmsSettings.h"
#include "afx/DataExchange.h"

BEGIN_MESSAGE_MAP(CDeleteMessagesDlg, CDialog)
  ON_BN_CLICKED(IDC_DELETE_ALL, OnAll)
  ON_BN_CLICKED(IDC_DELETE_OLDER, OnOlder)
END_MESSAGE_MAP()

CDeleteMessagesDlg::CDeleteMessagesDlg(int folder, CWnd* parent) : CDialog(IDD_DELETE_MESSAGES, parent), m_folder(folder) {
  m_bFullScreen = FALSE;
}

void CDeleteMessagesDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_DELETE_SPIN, m_spin);
  DDX_Control(exchange, IDC_DELETE_DAYS, m_days);
  DDX_Control(exchange, IDC_DELETE_ALL, m_all);
  DDX_Control(exchange, IDC_DELETE_OLDER, m_older);
}

BOOL CDeleteMessagesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_spin.SetBuddy(&m_days);
  m_spin.SendMessage(UDM_SETRANGE32, 0, kMaxDays);
  CString days;
  days.Format(u"%d", 30);
  m_days.SetWindowText(days);
  m_all.SetCheck(BST_CHECKED);
  OnAll();
  GetWindowRect(&m_rect);
  m_initialised = true;
  return TRUE;
}

void CDeleteMessagesDlg::OnAll() {
  m_all.SetCheck(BST_CHECKED);
  m_older.SetCheck(BST_UNCHECKED);
  m_days.EnableWindow(FALSE);
  m_spin.EnableWindow(FALSE);
}

void CDeleteMessagesDlg::OnOlder() {
  m_older.SetCheck(BST_CHECKED);
  m_all.SetCheck(BST_UNCHECKED);
  m_days.EnableWindow(TRUE);
  m_spin.EnableWindow(TRUE);
}

void CDeleteMessagesDlg::DeleteAll(int folder) {
  // The library's "older than 0 days" keeps messages whose time stamp lies
  // ahead of the handheld's clock, as a service centre's may: each message
  // is deleted by itself instead.
  const auto order = static_cast<GSM::Sms::SortOrder>(TheSmsSettings().GetSortKey(folder));
  GSM::MessageContainer* box = GSM::sms.getBox(folder, order);
  if (!box) return;
  std::vector<int32_t> ids;
  for (int i = 0; i < box->size(); ++i) {
    if (GSM::Message* message = box->get(i)) ids.push_back(message->getId());
  }
  for (int32_t id : ids) GSM::sms.setStatus(id, GSM::Message::cDeleted);
}

void CDeleteMessagesDlg::OnOK() {
  if (m_all.GetCheck() == BST_CHECKED) {
    DeleteAll(m_folder);
  } else if (m_older.GetCheck() == BST_CHECKED) {
    CString text;
    m_days.GetWindowText(text);
    const int days = ParseDays(text);
    if (days < 0) {
      MessageBox(LoadSmsString(IDS_TOO_MANY_DAYS), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
      return;
    }
    GSM::sms.deleteOlderThan(m_folder, days);
  }
  if (CSmsMainDlg* main = TheSmsApp().m_mainWindow) main->RefreshCurrentList();
  DestroyWindow();
}

int CDeleteMessagesDlg::ParseDays(const CString& text) {
  if (text.IsEmpty()) return 0;
  int days = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return -1;
    days = days * 10 + (text[i] - u'0');
    if (days > kMaxDays) return -1;
  }
  return days;
}

void CDeleteMessagesDlg::OnCancel() { DestroyWindow(); }

void CDeleteMessagesDlg::PostNcDestroy() { delete this; }

LRESULT CDeleteMessagesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The dialog keeps its place when the input panel comes and goes.
  if (message == WM_SETTINGCHANGE) return 0;
  if (message == WM_HELP) return ShowSmsHelp();
  return CDialog::WindowProc(message, wParam, lParam);
}
