#include "SecurityPage.h"

#include "Io.h"
#include "VoiceApp.h"
#include "VoiceSettingsIds.h"
#include "VoiceSettingsSheet.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/messagebox.h"

namespace {

constexpr int kEntries = 3;
constexpr int kPasswordMin = 4;
constexpr int kPasswordMax = 8;

bool Acceptable(const CEdit& edit) {
  const int length = edit.GetWindowTextLength();
  return length >= kPasswordMin && length <= kPasswordMax;
}

CString TextOf(const CEdit& edit) {
  CString text;
  edit.GetWindowText(text);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSecurityPage, CVoiceSettingsPage)
  ON_CBN_SELCHANGE(IDC_PASSWORD_LIST, OnSelectionChanged)
  ON_EN_CHANGE(IDC_OLD_PASSWORD, OnPasswordChanged)
  ON_EN_CHANGE(IDC_NEW_PASSWORD, OnPasswordChanged)
  ON_BN_CLICKED(IDC_ACCEPT, OnAccept)
  ON_BN_CLICKED(IDC_DISABLE, OnDisable)
END_MESSAGE_MAP()

CSecurityPage::CSecurityPage(CVoiceSettingsSheet* sheet) : CVoiceSettingsPage(IDD_SECURITY_PAGE, sheet) {}

// Each entry shows and changes one facility: the PIN (with its lock at
// power-on), PIN2 (with the fixed-dialling lock it guards) and the
// call-barring password. Showing one facility's status while changing
// another would show PIN2's entry the barring password's state.
GSM::Security::Facility CSecurityPage::FacilityOf(int entry) { return static_cast<GSM::Security::Facility>(entry); }

void CSecurityPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_PASSWORD_LIST, m_list);
  DDX_Control(exchange, IDC_OLD_PASSWORD, m_old);
  DDX_Control(exchange, IDC_NEW_PASSWORD, m_new);
  DDX_Control(exchange, IDC_CONFIRM_PASSWORD, m_confirm);
  DDX_Control(exchange, IDC_ACCEPT, m_accept);
  DDX_Control(exchange, IDC_DISABLE, m_disable);
  DDX_Control(exchange, IDC_PASSWORD_LABEL, m_passwordLabel);
  DDX_Control(exchange, IDC_OLD_LABEL, m_oldLabel);
  DDX_Control(exchange, IDC_NEW_LABEL, m_newLabel);
  DDX_Control(exchange, IDC_CONFIRM_LABEL, m_confirmLabel);
  DDX_Control(exchange, IDC_PASSWORD_CHANGED, m_changed);
  DDX_Control(exchange, IDC_PASSWORD_DISABLED, m_disabledNote);
}

BOOL CSecurityPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  // The note on a disabled password takes the place of the New edit.
  CRect newPlace, note;
  m_new.GetWindowRect(&newPlace);
  m_disabledNote.GetWindowRect(&note);
  ScreenToClient(&newPlace);
  ScreenToClient(&note);
  m_disabledNote.MoveWindow(note.left, newPlace.top, note.Width(), note.Height(), FALSE);
  for (int entry = 0; entry < kEntries; ++entry) m_list.AddString(LoadText(IDS_PIN_CODE + entry));
  m_list.SetCurSel(0);
  Update();
  return TRUE;
}

BOOL CSecurityPage::OnSetActive() {
  // The input panel goes with the page's own window.
  if (!CPropertyPage::OnSetActive()) return FALSE;
  PutUp(0, SIP_UP, m_hWnd);
  EmptyEdits();
  ApplyEnableRule();
  m_old.SetFocus();
  return TRUE;
}

void CSecurityPage::ShowChangeControls(bool newAndConfirm, bool disable, bool disabledNote) {
  const int show = newAndConfirm ? SW_SHOW : SW_HIDE;
  m_new.ShowWindow(show);
  m_newLabel.ShowWindow(show);
  m_confirm.ShowWindow(show);
  m_confirmLabel.ShowWindow(show);
  m_disable.ShowWindow(disable ? SW_SHOW : SW_HIDE);
  m_disabledNote.ShowWindow(disabledNote ? SW_SHOW : SW_HIDE);
}

void CSecurityPage::Update() {
  const int entry = m_list.GetCurSel();
  if (entry < 0 || entry >= kEntries) return;
  const GSM::Security::Facility facility = FacilityOf(entry);
  const GSM::Security::Status status = GSM::security->getStatus(facility);
  UINT button = IDS_ACCEPT;
  switch (status) {
    case GSM::Security::cNotRead: {
      ShowChangeControls(false, false, false);
      // The list waits for the answer; a query that was not even queued
      // brings none, so its error is shown and the list stays usable.
      GSM::Result result = GSM::security->query(facility);
      if (result.isOk()) {
        EnableChoice(false);
      } else {
        GSM::Io::showErrorMessage(result);
      }
      break;
    }
    case GSM::Security::cNotAvailable: ShowChangeControls(true, false, false); break;
    case GSM::Security::cDisabled:
      ShowChangeControls(false, false, true);
      button = IDS_ENABLE;
      break;
    case GSM::Security::cEnabled: ShowChangeControls(true, true, false); break;
    default: ShowChangeControls(false, false, false); break;
  }
  m_accept.SetWindowText(LoadText(button));
  m_changed.ShowWindow(SW_HIDE);
  EmptyEdits();
  ApplyEnableRule();
}

void CSecurityPage::ApplyEnableRule() {
  const bool old = Acceptable(m_old);
  const bool changing = (m_new.GetStyle() & WS_VISIBLE) != 0;
  m_disable.EnableWindow(old);
  m_accept.EnableWindow(old && (!changing || Acceptable(m_new)));
  m_changed.ShowWindow(SW_HIDE);
}

void CSecurityPage::EmptyEdits() {
  m_old.SetWindowText(u"");
  m_new.SetWindowText(u"");
  m_confirm.SetWindowText(u"");
}

void CSecurityPage::EnableChoice(bool enable) {
  m_list.EnableWindow(enable);
  m_old.EnableWindow(enable);
  // The list's face shows the change at once.
  m_list.Invalidate();
}

bool CSecurityPage::Matches(GSM::Security::Facility facility) const {
  const int entry = m_list.GetCurSel();
  return entry >= 0 && entry < kEntries && FacilityOf(entry) == facility;
}

void CSecurityPage::OnSelectionChanged() { Update(); }

void CSecurityPage::OnPasswordChanged() { ApplyEnableRule(); }

// A request the library took waits for its event with Accept off; one it
// refused is shown at once.
bool CSecurityPage::Requested(const GSM::Result& result) {
  if (!result.isOk()) {
    GSM::Io::showErrorMessage(result);
    return false;
  }
  m_requestPending = true;
  m_accept.EnableWindow(FALSE);
  return true;
}

void CSecurityPage::RequestStatus(GSM::Security::Facility facility, GSM::Security::Status status) {
  if (Requested(GSM::security->setStatus(facility, status, TextOf(m_old)))) {
    if (status == GSM::Security::cEnabled) m_justEnabled = true;
  } else {
    ClearForRetry();
  }
}

void CSecurityPage::ClearForRetry() {
  EmptyEdits();
  ApplyEnableRule();
}

void CSecurityPage::OnAccept() {
  if (m_requestPending) return;
  const int entry = m_list.GetCurSel();
  if (entry < 0 || entry >= kEntries) return;
  const GSM::Security::Facility facility = FacilityOf(entry);
  if (!(m_new.GetStyle() & WS_VISIBLE)) {
    RequestStatus(facility, GSM::Security::cEnabled);
    return;
  }
  const CString fresh = TextOf(m_new);
  if (fresh != TextOf(m_confirm)) {
    GSM::Io::showErrorMessage(LoadText(IDS_CONFIRM_WRONG));
    m_confirm.SetWindowText(u"");
    return;
  }
  Requested(GSM::security->changePassword(facility, TextOf(m_old), fresh));
}

void CSecurityPage::OnDisable() {
  if (m_requestPending) return;
  const int entry = m_list.GetCurSel();
  if (entry < 0 || entry >= kEntries) return;
  RequestStatus(FacilityOf(entry), GSM::Security::cDisabled);
}

// Every outcome ends the request; the page follows it while it is there.
bool CSecurityPage::EndRequest() {
  m_requestPending = false;
  return m_hWnd != nullptr;
}

void CSecurityPage::eventStatusChanged(GSM::Security::Facility facility) {
  if (!EndRequest()) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!Matches(facility)) return;
  // The query's own "being queried" report changes nothing on the page.
  if (GSM::security->getStatus(facility) == GSM::Security::cQuerying) return;
  if (m_justEnabled) {
    m_justEnabled = false;
    VoiceMessageBox(m_hWnd, LoadText(IDS_PASSWORD_ENABLED), MB_OK | MB_ICONEXCLAMATION);
  }
  EnableChoice(true);
  Update();
}

void CSecurityPage::eventStatusFailure(GSM::Security::Facility facility, const GSM::Result& result) {
  if (!EndRequest()) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_justEnabled = false;
  GSM::Io::showErrorMessage(result);
  if (!Matches(facility)) return;
  EnableChoice(true);
  ClearForRetry();
}

void CSecurityPage::eventPasswordChanged(GSM::Security::Facility facility) {
  if (!EndRequest()) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!Matches(facility)) return;
  ClearForRetry();
  m_changed.ShowWindow(SW_SHOW);
}

void CSecurityPage::eventPasswordFailure(GSM::Security::Facility facility, const GSM::Result& result) {
  if (!EndRequest()) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!Matches(facility)) return;
  ClearForRetry();
  GSM::Io::showErrorMessage(result);
}
