#include "CCarriersetSheet.h"
#include "CarriersetIds.h"
#include "LayoutHelpers.h"
#include "NetworkRules.h"
#include "afx/CString.h"
#include "win32/aygshell.h"

namespace {

constexpr short kForwardingFunction = 4145;
constexpr int kVoice = 0;
constexpr int kFax = 1;
constexpr int kEditIds[4] = {IDC_FORWARD_ALL, IDC_FORWARD_BUSY, IDC_FORWARD_NO_REPLY, IDC_FORWARD_NOT_REACHABLE};
constexpr int kLabelIds[4] = {IDC_FORWARD_LABEL_ALL, IDC_FORWARD_LABEL_BUSY, IDC_FORWARD_LABEL_NO_REPLY,
                              IDC_FORWARD_LABEL_NOT_REACHABLE};

std::u16string Loaded(UINT id) {
  CString text;
  text.LoadString(id);
  return std::u16string(static_cast<const WCHAR*>(text));
}

}  // namespace

// ---- The number edit -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CForwardNumberEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

void CForwardNumberEdit::Init(GSM::CallForwarding::Reason voiceReason, const std::u16string& unknown) {
  m_voiceReason = voiceReason;
  for (int i = 0; i < 3; ++i) m_current[i] = m_known[i] = unknown;
  SetWindowText(unknown.c_str());
}

std::u16string CForwardNumberEdit::Text() const {
  CString text;
  GetWindowText(text);
  return std::u16string(static_cast<const WCHAR*>(text));
}

void CForwardNumberEdit::ShowClass(int serviceClass) {
  m_current[m_class] = Text();
  m_class = serviceClass;
  SetWindowText(m_current[m_class].c_str());
}

void CForwardNumberEdit::SetKnown(int serviceClass, const std::u16string& text) {
  m_current[serviceClass] = m_known[serviceClass] = text;
  if (serviceClass == m_class) SetWindowText(text.c_str());
}

bool CForwardNumberEdit::IsChanged(const std::u16string& off, const std::u16string& unknown) const {
  using carrierset::TextClass;
  const std::u16string text = Text();
  const TextClass now = carrierset::ClassOf(text, off, unknown);
  if (now == TextClass::Unknown) return false;
  if (now == TextClass::Off) return carrierset::ClassOf(m_known[m_class], off, unknown) != TextClass::Off;
  return text != m_known[m_class];
}

bool CForwardNumberEdit::IsValid(const std::u16string& off, const std::u16string& unknown) const {
  const std::u16string text = Text();
  const auto kind = carrierset::ClassOf(text, off, unknown);
  return kind == carrierset::TextClass::Off ||
         (kind == carrierset::TextClass::Number && carrierset::IsValidForwardNumber(text));
}

void CForwardNumberEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  // Typing over "Unknown" or "Do not forward" replaces it.
  const std::u16string text = Text();
  CString off, unknown;
  off.LoadString(IDS_DO_NOT_FORWARD);
  unknown.LoadString(IDS_UNKNOWN);
  if (carrierset::ClassOf(text, static_cast<const WCHAR*>(off), static_cast<const WCHAR*>(unknown)) !=
          carrierset::TextClass::Number &&
      !text.empty()) {
    SetSel(0, -1);
  }
  CEdit::OnChar(character, repeat, flags);
}

// ---- The page -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCallForwardingPage, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_FORWARD_CLASS, OnClassChange)
  ON_EN_CHANGE(IDC_FORWARD_ALL, OnEditChange)
  ON_EN_CHANGE(IDC_FORWARD_BUSY, OnEditChange)
  ON_EN_CHANGE(IDC_FORWARD_NO_REPLY, OnEditChange)
  ON_EN_CHANGE(IDC_FORWARD_NOT_REACHABLE, OnEditChange)
  ON_BN_CLICKED(IDC_FORWARD_ACCEPT, OnAccept)
  ON_BN_CLICKED(IDC_FORWARD_QUERY, OnQuery)
END_MESSAGE_MAP()

GSM::CallForwarding::Reason CCallForwardingPage::ReasonOf(int edit) const {
  if (m_serviceClass == kVoice) return m_edits[edit].m_voiceReason;
  // The library's reasons of the other classes: all fax calls, all data calls.
  return m_serviceClass == kFax ? cFaxUnconditional : cDataUnconditional;
}

BOOL CCallForwardingPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_off = Loaded(IDS_DO_NOT_FORWARD);
  m_unknown = Loaded(IDS_UNKNOWN);
  m_class.SubclassDlgItem(IDC_FORWARD_CLASS, this);
  for (UINT id : {IDS_VOICE_CALLS, IDS_FAX_CALLS, IDS_DATA_CALLS}) m_class.AddString(Loaded(id).c_str());
  m_class.SetCurSel(kVoice);
  for (int i = 0; i < 4; ++i) {
    m_edits[i].SubclassDlgItem(kEditIds[i], this);
    m_edits[i].Init(static_cast<Reason>(i), m_unknown);
    m_labels[i].SubclassDlgItem(kLabelIds[i], this);
  }
  ArrangeRightToLeft(GetDlgItem(IDC_FORWARD_QUERY), GetDlgItem(IDC_FORWARD_ACCEPT), nullptr);
  return TRUE;
}

BOOL CCallForwardingPage::OnSetActive() {
  auto* sheet = static_cast<CCarriersetSheet*>(GetParent());
  if (sheet != nullptr) sheet->ShowCommandBar(true, true);
  if (m_firstActivation) {
    m_firstActivation = false;
    m_edits[0].SetFocus();
    m_edits[0].SetSel(0, -1);
  }
  m_initialised = true;
  UpdateControls(false);
  SHSipPreference(m_hWnd, SIP_UP);
  return CPropertyPage::OnSetActive();
}

BOOL CCallForwardingPage::OnKillActive() {
  for (auto& edit : m_edits) edit.m_current[edit.m_class] = edit.Text();
  return CPropertyPage::OnKillActive();
}

void CCallForwardingPage::OnClassChange() {
  const int chosen = m_class.GetCurSel();
  if (chosen < 0 || chosen == m_serviceClass) return;
  m_serviceClass = chosen;
  const bool voice = chosen == kVoice;
  for (int i = 0; i < 4; ++i) {
    m_edits[i].ShowClass(chosen);
    if (i == 0) continue;
    m_edits[i].ShowWindow(voice ? SW_SHOW : SW_HIDE);
    m_labels[i].ShowWindow(voice ? SW_SHOW : SW_HIDE);
  }
  m_edits[0].SetFocus();
  m_edits[0].SetSel(0, -1);
  UpdateControls(false);
}

void CCallForwardingPage::OnEditChange() {
  if (!m_initialised) return;
  if (m_serviceClass == kVoice) {
    UpdateControls(false);
  } else {
    UpdateAccept();
  }
}

void CCallForwardingPage::UpdateControls(bool pending) {
  if (!m_hWnd) return;
  Status statuses[kReasons];
  bool usable = !pending;
  for (int r = 0; r < kReasons; ++r) {
    statuses[r] = getStatus(static_cast<Reason>(r));
    if (statuses[r] == cQuerying) usable = false;
  }
  auto open = [&](Reason reason) { return !pending && statuses[reason] != cQuerying && statuses[reason] != cFailed; };
  auto enable = [&](int i, bool on) {
    m_edits[i].EnableWindow(on);
    m_labels[i].EnableWindow(on);
  };
  if (m_serviceClass == kVoice) {
    enable(0, open(cUnconditional));
    // The conditions apply only while all calls are not forwarded.
    const bool allOff = carrierset::ClassOf(m_edits[0].Text(), m_off, m_unknown) == carrierset::TextClass::Off;
    for (int i = 1; i < 4; ++i) enable(i, open(static_cast<Reason>(i)) && allOff);
  } else {
    enable(0, open(ReasonOf(0)));
  }
  m_class.EnableWindow(usable);
  GetDlgItem(IDC_FORWARD_QUERY)->EnableWindow(usable);
  UpdateAccept();
}

void CCallForwardingPage::UpdateAccept() {
  bool any = false;
  const int count = m_serviceClass == kVoice ? 4 : 1;
  for (int i = 0; i < count; ++i) {
    if (m_edits[i].IsWindowEnabled() && m_edits[i].IsChanged(m_off, m_unknown) && m_edits[i].IsValid(m_off, m_unknown)) {
      any = true;
    }
  }
  GetDlgItem(IDC_FORWARD_ACCEPT)->EnableWindow(any && m_class.IsWindowEnabled());
}

bool CCallForwardingPage::SendIfChanged(int edit, bool& accepted) {
  CForwardNumberEdit& control = m_edits[edit];
  if (!control.IsChanged(m_off, m_unknown) || !control.IsValid(m_off, m_unknown)) return true;
  const bool off = carrierset::ClassOf(control.Text(), m_off, m_unknown) == carrierset::TextClass::Off;
  const std::u16string number = off ? std::u16string() : carrierset::DialDigits(control.Text());
  const GSM::Result result = set(ReasonOf(edit), off ? cDisabled : cEnabled, number.c_str());
  if (!result.isOk()) {
    ShowResultError(result);
    return false;
  }
  accepted = true;
  return true;
}

void CCallForwardingPage::OnAccept() {
  if (!CheckRegistration(kForwardingFunction)) return;
  bool accepted = false;
  if (SendIfChanged(0, accepted) && m_serviceClass == kVoice &&
      carrierset::ClassOf(m_edits[0].Text(), m_off, m_unknown) == carrierset::TextClass::Off) {
    for (int i = 1; i < 4 && SendIfChanged(i, accepted); ++i) {
    }
  }
  if (accepted) UpdateControls(true);
}

void CCallForwardingPage::OnQuery() {
  if (!CheckRegistration(kForwardingFunction)) return;
  bool accepted = false;
  const int count = m_serviceClass == kVoice ? 4 : 1;
  for (int i = 0; i < count; ++i) {
    const GSM::Result result = query(ReasonOf(i));
    if (!result.isOk()) {
      ShowResultError(result);
      break;
    }
    accepted = true;
  }
  if (accepted) UpdateControls(true);
}

void CCallForwardingPage::eventStatusChanged(Reason reason) {
  if (!m_hWnd) return;
  const Status status = getStatus(reason);
  if (status != cQuerying) {
    const WCHAR* address = getAddress(reason);
    std::u16string text;
    if (status == cNotRead || status == cFailed) {
      text = m_unknown;
    } else if (address == nullptr || address[0] == 0) {
      text = m_off;
    } else {
      text = address;
    }
    if (reason <= cNotReachable) {
      m_edits[reason].SetKnown(kVoice, text);
    } else {
      m_edits[0].SetKnown(reason == cFaxUnconditional ? kFax : 2, text);
    }
  }
  UpdateControls(false);
}

void CCallForwardingPage::eventStatusFailure(const GSM::Result& result) {
  if (!m_hWnd) return;
  ShowResultError(result);
  UpdateControls(false);
}

// The edit holding the focus, or null.
CForwardNumberEdit* CCallForwardingPage::FocusedEdit() {
  CWnd* focus = CWnd::GetFocus();
  if (focus == nullptr) return nullptr;
  for (auto& edit : m_edits) {
    if (focus == &edit || focus->m_hWnd == edit.m_hWnd) return &edit;
  }
  return nullptr;
}

void CCallForwardingPage::PickContact() {
  m_pickingFor = FocusedEdit();
  CString title;
  title.LoadString(IDS_PICK_CONTACT);
  pickContact(GetParent()->m_hWnd, title);
}

void CCallForwardingPage::eventPickedContact(GSM::Contact* contact) {
  if (!m_hWnd || contact == nullptr) return;
  // The picker may still hold the focus as it closes: the edit that had it
  // when the person asked for a contact gets it back then.
  CForwardNumberEdit* target = FocusedEdit();
  CWnd* focus = CWnd::GetFocus();
  if (target == nullptr && (focus == nullptr || !IsChild(focus))) target = m_pickingFor;
  m_pickingFor = nullptr;
  if (target == nullptr) return;
  std::u16string number;
  const GSM::PhoneNumber::Id kind = contact->getDefaultNumber();
  GSM::Container<GSM::PhoneNumber*>* numbers = contact->getNumbers();
  for (int i = 0; numbers != nullptr && i < numbers->size(); ++i) {
    if (numbers->get(i) != nullptr && numbers->get(i)->getId() == kind) number = numbers->get(i)->getNumber();
  }
  target->SetWindowText(number.empty() ? m_off.c_str() : number.c_str());
  UpdateAccept();
}
