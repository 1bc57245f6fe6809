#include "SmsSendingDlg.h"

#include "LayoutHelpers.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "EditCommands.h"
#include "afx/DataExchange.h"
#include "win32/user.h"

namespace {

constexpr UINT kCompletionMessage = WM_APP;
constexpr UINT kCompletionMs = 20000;
// A failure whose own text says more than the general one.
constexpr DWORD kErrorWithOwnText = 520;
UINT_PTR completionTimer = 0;
HWND completionOwner = nullptr;

BOOL CloseBoxOf(HWND window, LPARAM owner) {
  if (::GetParent(window) != reinterpret_cast<HWND>(owner)) return TRUE;
  ::PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// The outcome's box closes itself: its OK is pressed for the user.
void CompletionTimeout(HWND, UINT, UINT_PTR, DWORD) {
  if (completionTimer) ::KillTimer(nullptr, completionTimer);
  completionTimer = 0;
  if (completionOwner) ::EnumWindows(CloseBoxOf, reinterpret_cast<LPARAM>(completionOwner));
}

void StopCompletionTimer() {
  if (completionTimer) ::KillTimer(nullptr, completionTimer);
  completionTimer = 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSmsSendingDlg, CModuleDialog)
  ON_BN_CLICKED(IDC_SENDING_DISMISS, OnDismiss)
  ON_MESSAGE(kCompletionMessage, OnCompletion)
END_MESSAGE_MAP()

CSmsSendingDlg::CSmsSendingDlg(int32_t id, int recipient, int page, int pages, int value1, int value2, CWnd* parent)
    : CModuleDialog(IDD_SENDING, parent),
      m_banner(IDP_SENDING_BANNER),
      m_id(id),
      m_recipient(recipient),
      m_page(page),
      m_pages(pages),
      m_value1(value1),
      m_value2(value2) {
  SetBannerFont(m_banner);
}

CSmsSendingDlg::CSmsSendingDlg(const GSM::Result& result, bool several, CWnd* parent)
    : CModuleDialog(IDD_SENDING, parent), m_banner(IDP_SENDING_BANNER) {
  SetBannerFont(m_banner);
  SetCompletion(result, several);
}

void CSmsSendingDlg::DoDataExchange(CDataExchange* exchange) {
  CModuleDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_SENDING_DISMISS, m_dismiss);
  DDX_Control(exchange, IDC_SENDING_NUMBER, m_number);
  DDX_Control(exchange, IDC_SENDING_NAME, m_name);
  DDX_Control(exchange, IDC_SENDING_TEXT, m_text);
  DDX_Control(exchange, IDC_SENDING_SEGMENT, m_segment);
  DDX_Control(exchange, IDC_SENDING_SEGMENT_LABEL, m_segmentLabel);
  DDX_Control(exchange, IDC_SENDING_TO_LABEL, m_toLabel);
  DDX_Control(exchange, IDC_SENDING_BANNER, m_banner);
}

BOOL CSmsSendingDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  AlignControlEdges(4, true, &m_name, &m_number, &m_segment, &m_text);
  AlignTextBaseline(&m_toLabel, &m_name);
  ArrangeLeftToRight(&m_dismiss);
  if (!m_completionPrepared) {
    m_shownId = -1;
    m_shownRecipient = -1;
    ShowProgress(m_id, m_recipient);
  }
  return TRUE;
}

void CSmsSendingDlg::UpdateProgress(int32_t id, int recipient, int page, int pages, int value1, int value2) {
  m_page = page;
  m_pages = pages;
  m_value1 = value1;
  m_value2 = value2;
  m_completionPrepared = false;
  if (m_hWnd) ShowProgress(id, recipient);
}

void CSmsSendingDlg::ShowProgress(int32_t id, int recipient) {
  const bool paged = m_pages > 1;
  CString segment;
  if (paged) segment.Format(LoadSmsString(IDS_SEGMENT_OF), m_page, m_pages);
  m_segment.SetWindowText(segment);
  if (id == m_shownId && recipient == m_shownRecipient) return;
  m_shownId = m_id = id;
  m_shownRecipient = m_recipient = recipient;
  CString name, number, text;
  if (GSM::Message* message = GSM::sms.getById(id)) {
    GSM::Folder* contacts = message->getContacts();
    if (GSM::Contact* contact = contacts && recipient >= 0 && recipient < contacts->size() ? contacts->get(recipient)
                                                                                           : nullptr) {
      name = contact->getName(7, 0, false, nullptr);
      number = contact->getName(0, 1, false, nullptr);
    }
    if (WCHAR* body = message->getText()) {
      text = body;
      delete[] body;
    }
  } else {
    // Gone meanwhile: the previous texts stay.
    return;
  }
  if (name.IsEmpty()) {
    name = number.IsEmpty() ? LoadSmsString(IDS_UNKNOWN) : number;
    number.Empty();
  }
  m_name.SetWindowText(name);
  m_number.SetWindowText(number);
  m_text.SetWindowText(text);
  m_number.ShowWindow(number.IsEmpty() ? SW_HIDE : SW_SHOW);
  m_segment.ShowWindow(paged ? SW_SHOW : SW_HIDE);
  m_segmentLabel.ShowWindow(paged ? SW_SHOW : SW_HIDE);
  CWnd* last = number.IsEmpty() ? static_cast<CWnd*>(&m_name) : &m_number;
  if (!number.IsEmpty()) StackControlsMasked(0, 0xFF, &m_name, &m_number);
  if (paged) {
    StackControlsMasked(4, 0xFF, last, &m_segment, &m_text);
    AlignTextBaseline(&m_segmentLabel, &m_segment);
  } else {
    StackControlsMasked(4, 0xFF, last, &m_text);
  }
  FitHeightToLines(&m_text, &m_dismiss);
  Invalidate();
}

void CSmsSendingDlg::OnDismiss() {
  TheSmsApp().m_progressDismissed = true;
  OnOK();
}

void CSmsSendingDlg::OnOK() {
  ShowWindow(SW_HIDE);
  DestroyWindow();
}

void CSmsSendingDlg::SetCompletion(const GSM::Result& result, bool several) {
  // Kept with its own text at once: a second outcome may come before the
  // window has told the first.
  m_outcomes.push_back({CompletionText(result, several), result.isOk()});
  m_completion = true;
  m_completionPrepared = true;
}

CString CSmsSendingDlg::CompletionText(const GSM::Result& result, bool several) {
  if (result.isOk()) return LoadSmsString(several ? IDS_SENT_SEVERAL : IDS_SENT_ONE);
  if (result.errorCode() == kErrorWithOwnText) return result.getErrorMessage();
  return LoadSmsString(several ? IDS_SEND_ERROR_SEVERAL : IDS_SEND_ERROR_ONE);
}

LRESULT CSmsSendingDlg::OnCompletion(WPARAM, LPARAM) {
  // An outcome that comes while an earlier one is still on the screen waits
  // for it: a second box inside the first one's wait would close the window
  // under it, and the outcomes are read in the order the messages went.
  if (m_telling) return 0;
  m_telling = true;
  while (!m_outcomes.empty() && !m_gone) {
    const Outcome outcome = m_outcomes.front();
    m_outcomes.pop_front();
    StopCompletionTimer();
    completionOwner = m_hWnd;
    completionTimer = ::SetTimer(nullptr, 0, kCompletionMs, CompletionTimeout);
    MessageBox(outcome.text, LoadSmsString(AFX_IDS_APP_TITLE),
               MB_OK | MB_SETFOREGROUND | MB_TOPMOST | (outcome.ok ? MB_ICONINFORMATION : MB_ICONERROR));
    StopCompletionTimer();
    completionOwner = nullptr;
  }
  m_telling = false;
  // Closed meanwhile (the module ending): the object outlived its window
  // only for this wait.
  if (m_gone) {
    delete this;
    return 0;
  }
  OnOK();
  return 0;
}

void CSmsSendingDlg::PostNcDestroy() {
  StopCompletionTimer();
  const bool completion = m_completion;
  CModuleDialog::PostNcDestroy();
  TheSmsApp().SendingWindowGone(completion);
  if (m_telling) {
    m_gone = true;
    return;
  }
  delete this;
}
