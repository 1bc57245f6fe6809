#include "SmsNotifyDlg.h"

#include "ContactImpl.h"
#include "LayoutHelpers.h"
#include "Library.h"
#include "MessageContainer.h"
#include "Phone.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsSettings.h"
#include "EditCommands.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"

namespace {

constexpr UINT_PTR kTimeoutTimer = 1;
constexpr UINT kTimeoutMs = 300000;

}  // namespace

BEGIN_MESSAGE_MAP(CSmsNotifyDlg, CModuleDialog)
  ON_BN_CLICKED(IDC_NOTIFY_CALL_BACK, OnCallBack)
  ON_BN_CLICKED(IDC_NOTIFY_REPLY, OnReply)
  ON_BN_CLICKED(IDC_NOTIFY_READ_ALL, OnReadAll)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CSmsNotifyDlg::CSmsNotifyDlg(int32_t id, CWnd* parent)
    : CModuleDialog(IDD_NOTIFY, parent), m_banner(IDP_MESSAGE_BANNER), m_id(id) {
  SetBannerFont(m_banner);
}

void CSmsNotifyDlg::DoDataExchange(CDataExchange* exchange) {
  CModuleDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_NOTIFY_FROM_LABEL, m_fromLabel);
  DDX_Control(exchange, IDC_NOTIFY_DATE_LABEL, m_dateLabel);
  DDX_Control(exchange, IDC_NOTIFY_DATE, m_date);
  DDX_Control(exchange, IDC_NOTIFY_OTHERS, m_others);
  DDX_Control(exchange, IDC_NOTIFY_NAME, m_name);
  DDX_Control(exchange, IDC_NOTIFY_NUMBER, m_number);
  DDX_Control(exchange, IDC_NOTIFY_BANNER, m_banner);
  DDX_Control(exchange, IDC_NOTIFY_REPLY, m_reply);
  DDX_Control(exchange, IDC_NOTIFY_READ_ALL, m_readAll);
  DDX_Control(exchange, IDC_NOTIFY_CALL_BACK, m_callBack);
  DDX_Control(exchange, IDC_NOTIFY_TEXT, m_text);
}

BOOL CSmsNotifyDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  m_callBack.EnableWindow(FALSE);
  m_reply.EnableWindow(FALSE);
  CString name, number, date, text;
  if (GSM::Message* message = GSM::sms.getById(m_id)) {
    date = message->getDate();
    GSM::Folder* contacts = message->getContacts();
    if (GSM::Contact* first = contacts && contacts->size() > 0 ? contacts->get(0) : nullptr) {
      name = first->getName(7, 0, false, nullptr);
      number = first->getName(0, 1, false, nullptr);
    }
    if (name.IsEmpty()) {
      name = number;
      number.Empty();
    }
    if (!name.IsEmpty()) {
      m_reply.EnableWindow(TRUE);
      const CString callable = number.IsEmpty() ? name : number;
      if (!callable.IsEmpty() && GSM::isServiceAvailable(GSM::cPhone)) m_callBack.EnableWindow(TRUE);
    }
    if (WCHAR* body = message->getText()) {
      text = body;
      delete[] body;
    }
  }
  if (name.IsEmpty()) name = LoadSmsString(IDS_UNKNOWN);
  m_name.SetWindowText(name);
  m_number.SetWindowText(number);
  m_date.SetWindowText(date);
  m_text.SetWindowText(text);
  AlignControlEdges(4, true, &m_name, &m_number, &m_date, &m_text, &m_others);
  if (!number.IsEmpty()) {
    m_number.ShowWindow(SW_SHOW);
    StackControlsMasked(0, 0, &m_name, &m_number);
    StackControlsMasked(4, 0, &m_number, &m_date, &m_text);
  } else {
    m_number.ShowWindow(SW_HIDE);
    StackControlsMasked(4, 0, &m_name, &m_date, &m_text);
  }
  AlignTextBaseline(&m_fromLabel, &m_name);
  AlignTextBaseline(&m_dateLabel, &m_date);
  ArrangeLeftToRight(&m_callBack, &m_reply, &m_readAll);
  UpdateOtherCount();
  return TRUE;
}

int CSmsNotifyDlg::CountUnread() { return GSM::sms.countUnread(); }

void CSmsNotifyDlg::UpdateOtherCount() {
  const int count = CountUnread();
  m_readAll.ShowWindow(count >= 2 ? SW_SHOW : SW_HIDE);
  if (count != m_lastCount && count > m_lastCount) {
    if (m_timer) KillTimer(m_timer);
    m_timer = SetTimer(kTimeoutTimer, kTimeoutMs, nullptr);
  }
  m_lastCount = count;
  if (count >= 2) {
    CString text;
    if (count == 2) {
      text = LoadSmsString(IDS_ANOTHER_MESSAGE);
    } else {
      text.Format(LoadSmsString(IDS_OTHER_MESSAGES), count - 1);
    }
    m_others.SetWindowText(text);
    m_others.ShowWindow(SW_SHOW);
    FitHeightToLines(&m_text, &m_others);
  } else {
    m_others.ShowWindow(SW_HIDE);
    FitHeightToLines(&m_text, &m_callBack);
  }
}

void CSmsNotifyDlg::eventMessageStatusChanged(int32_t, GSM::Message::Status) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_hWnd) UpdateOtherCount();
}

void CSmsNotifyDlg::OnCallBack() {
  GSM::Message* message = GSM::sms.getById(m_id);
  GSM::Folder* contacts = message ? message->getContacts() : nullptr;
  GSM::Contact* first = contacts && contacts->size() > 0 ? contacts->get(0) : nullptr;
  if (!first) return;
  // A copy: closing marks the message read, which refills the library's
  // shared message object the contact belongs to.
  ContactImpl caller(first);
  OnOK();
  CallContact(&caller);
}

void CSmsNotifyDlg::OnReply() {
  GSM::sms.reply(m_id);
  OnOK();
}

void CSmsNotifyDlg::OnReadAll() {
  OnOK();
  GSM::executeService(GSM::cMessages);
}

void CSmsNotifyDlg::OnOK() {
  if (!m_timedOut) GSM::sms.setStatus(m_id, GSM::Message::cRead);
  if (m_timer) KillTimer(m_timer);
  m_timer = 0;
  DestroyWindow();
}

void CSmsNotifyDlg::OnCancel() {
  m_timedOut = true;
  OnOK();
}

void CSmsNotifyDlg::OnTimer(UINT_PTR id) {
  if (id != kTimeoutTimer) return;
  KillTimer(m_timer);
  m_timer = 0;
  m_timedOut = true;
  OnOK();
}

void CSmsNotifyDlg::PostNcDestroy() {
  CModuleDialog::PostNcDestroy();
  TheSmsApp().NotifyWindowGone();
  delete this;
}
