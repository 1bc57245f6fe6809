// The Autoredial, Voicemail and Dialing pages.
#include <iterator>

#include "MainPreferences.h"
#include "SettingsPages.h"
#include "VoiceApp.h"
#include "VoiceSettingsIds.h"
#include "VoiceSettingsSheet.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"

namespace {

constexpr int kRetriesMin = 1;
constexpr int kRetriesMax = 99;
// The delays offered, in seconds, in the order of their texts.
constexpr int kDelaySeconds[] = {60, 120, 180, 300, 600, 900};
// The check box's own font: the system font at this height.
constexpr int kCheckFontHeight = -11;

}  // namespace

// ---- Autoredial ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAutoredialPage, CVoiceSettingsPage)
  ON_BN_CLICKED(IDC_AUTOREDIAL, OnAutoredialClicked)
  ON_EN_CHANGE(IDC_RETRIES, OnRetriesChanged)
  ON_EN_KILLFOCUS(IDC_RETRIES, OnRetriesLeft)
END_MESSAGE_MAP()

CAutoredialPage::CAutoredialPage(CVoiceSettingsSheet* sheet)
    : CVoiceSettingsPage(IDD_AUTOREDIAL_PAGE, sheet, 0, SIP_UP) {}

void CAutoredialPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_AUTOREDIAL, m_autoredial);
  DDX_Control(exchange, IDC_RETRIES, m_retriesEdit);
  DDX_Control(exchange, IDC_RETRIES_SPIN, m_spin);
  DDX_Control(exchange, IDC_DELAY_LIST, m_delay);
  DDX_Control(exchange, IDC_RETRIES_LABEL, m_retriesLabel);
  DDX_Control(exchange, IDC_DELAY_LABEL, m_delayLabel);
  DDX_Control(exchange, IDC_PAGE_NOTE, m_note);
}

BOOL CAutoredialPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  m_spin.SetBuddy(&m_retriesEdit);
  m_spin.SetRange(kRetriesMin, kRetriesMax);
  LOGFONTW font{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
  font.lfHeight = kCheckFontHeight;
  font.lfWidth = 0;
  if (m_checkFont.CreateFontIndirect(&font)) m_autoredial.SetFont(&m_checkFont);
  GSM::MainPreferences* preferences = MainPreferences();
  const int delay = preferences ? preferences->getRedialDelay() : 0;
  for (int i = 0; i < static_cast<int>(std::size(kDelaySeconds)); ++i) {
    m_delay.AddString(LoadText(IDS_DELAY_FIRST + i));
    // A stored delay of none of these leaves the list without selection.
    if (kDelaySeconds[i] == delay) m_delay.SetCurSel(i);
  }
  m_retries = preferences ? preferences->getRedialAttempts() : kRetriesMin;
  WriteRetries();
  m_autoredial.SetCheck(preferences && preferences->getAutoRedial() ? BST_CHECKED : BST_UNCHECKED);
  ApplyEnableRule();
  return TRUE;
}

void CAutoredialPage::Store() {
  if (GSM::MainPreferences* preferences = MainPreferences()) {
    preferences->setAutoRedial(m_autoredial.GetCheck() == BST_CHECKED);
    const int delay = m_delay.GetCurSel();
    if (delay >= 0 && delay < static_cast<int>(std::size(kDelaySeconds))) {
      preferences->setRedialDelay(kDelaySeconds[delay]);
    }
    preferences->setRedialAttempts(m_retries);
  }
}

void CAutoredialPage::ApplyEnableRule() {
  const bool on = m_autoredial.GetCheck() == BST_CHECKED;
  m_spin.EnableWindow(on);
  m_delay.EnableWindow(on);
  m_retriesEdit.EnableWindow(on);
}

void CAutoredialPage::OnAutoredialClicked() { ApplyEnableRule(); }

void CAutoredialPage::WriteRetries() {
  CString text;
  text.Format(u"%d", m_retries);
  // The edit's change notification comes back while the text is written.
  m_writing = true;
  m_retriesEdit.SetWindowText(text);
  m_writing = false;
  m_retriesEdit.SetSel(text.GetLength(), text.GetLength());
  m_retriesEdit.SendMessage(EM_SCROLLCARET);
}

void CAutoredialPage::OnRetriesChanged() {
  if (m_writing) return;
  CString text;
  m_retriesEdit.GetWindowText(text);
  if (text.IsEmpty()) return;
  long value = 0;
  for (int i = 0; i < text.GetLength() && value <= kRetriesMax; ++i) {
    if (text[i] < u'0' || text[i] > u'9') break;
    value = value * 10 + (text[i] - u'0');
  }
  const int clamped = value < kRetriesMin ? kRetriesMin : value > kRetriesMax ? kRetriesMax : static_cast<int>(value);
  m_retries = clamped;
  CString corrected;
  corrected.Format(u"%d", clamped);
  if (corrected != text) WriteRetries();
}

void CAutoredialPage::OnRetriesLeft() {
  CString text;
  m_retriesEdit.GetWindowText(text);
  if (!text.IsEmpty()) return;
  m_retries = kRetriesMin;
  WriteRetries();
}

// ---- Voicemail -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CVoicemailPage, CVoiceSettingsPage)
  ON_COMMAND(ID_EDIT_CLEAR_TEXT, OnClear)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

CVoicemailPage::CVoicemailPage(CVoiceSettingsSheet* sheet)
    : CVoiceSettingsPage(IDD_VOICEMAIL_PAGE, sheet, IDM_BAR_EDIT, SIP_UP) {}

void CVoicemailPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_MAILBOX, m_mailbox);
  DDX_Control(exchange, IDC_MAILBOX_LABEL, m_label);
  DDX_Control(exchange, IDC_PAGE_NOTE, m_note);
}

BOOL CVoicemailPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  eventMainPreferencesChanged();
  return TRUE;
}

void CVoicemailPage::eventMainPreferencesChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Any preference the library saves is reported here (the SIM's service
  // centre or mailbox number read at start-up, for one): a number the user
  // has typed since the edit was filled is kept, not replaced.
  if (m_mailbox.SendMessage(EM_GETMODIFY)) return;
  GSM::MainPreferences* preferences = MainPreferences();
  LPCWSTR number = preferences ? preferences->getVoiceMailboxNumber() : nullptr;
  m_mailbox.SetWindowText(number ? number : u"");
}

BOOL CVoicemailPage::OnSetActive() {
  if (!CVoiceSettingsPage::OnSetActive()) return FALSE;
  m_mailbox.SetFocus();
  return TRUE;
}

void CVoicemailPage::Store() {
  if (GSM::MainPreferences* preferences = MainPreferences()) {
    CString number;
    m_mailbox.GetWindowText(number);
    preferences->setVoiceMailboxNumber(number);
  }
}

void CVoicemailPage::OnClear() { m_mailbox.Clear(); }

void CVoicemailPage::OnSelectAll() { SelectAllText(m_mailbox); }

// ---- Dialing -------------------------------------------------------------------------------

CDialingPage::CDialingPage(CVoiceSettingsSheet* sheet) : CVoiceSettingsPage(IDD_DIALING_PAGE, sheet) {}

void CDialingPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_ANONYMOUS, m_anonymous);
  DDX_Control(exchange, IDC_PAGE_NOTE, m_note);
}

BOOL CDialingPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  GSM::MainPreferences* preferences = MainPreferences();
  m_anonymous.SetCheck(preferences && preferences->getHideOwnNumber() ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CDialingPage::Store() {
  if (GSM::MainPreferences* preferences = MainPreferences()) {
    preferences->setHideOwnNumber(m_anonymous.GetCheck() == BST_CHECKED);
  }
}
