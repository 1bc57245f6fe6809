#include "CCarriersetSheet.h"
#include "CarriersetIds.h"
#include "LayoutHelpers.h"
#include "NetworkRules.h"
#include "afx/CString.h"
#include "afx/Gdi.h"
#include "win32/aygshell.h"

namespace {

constexpr short kBarringQueryFunction = 4144;

std::u16string TextOf(const CWnd& control) {
  CString text;
  control.GetWindowText(text);
  return std::u16string(static_cast<const WCHAR*>(text));
}

}  // namespace

// ---- Call barring --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCallBarringPage, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_INCOMING, OnChange)
  ON_CBN_SELCHANGE(IDC_OUTGOING, OnChange)
  ON_EN_CHANGE(IDC_PASSWORD, OnChange)
  ON_BN_CLICKED(IDC_BARRING_ACCEPT, OnAccept)
  ON_BN_CLICKED(IDC_BARRING_QUERY, OnQuery)
END_MESSAGE_MAP()

BOOL CCallBarringPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_incoming.SubclassDlgItem(IDC_INCOMING, this);
  m_outgoing.SubclassDlgItem(IDC_OUTGOING, this);
  m_password.SubclassDlgItem(IDC_PASSWORD, this);
  m_changedText = TextOf(*GetDlgItem(IDC_BARRING_CHANGED));
  GetDlgItem(IDC_BARRING_CHANGED)->ShowWindow(SW_HIDE);
  for (bool incoming : {true, false}) {
    CWideDropCombo& combo = incoming ? m_incoming : m_outgoing;
    for (int item = 0; item < carrierset::BarringItemCount(incoming); ++item) {
      CString text;
      text.LoadString(carrierset::BarringItemText(incoming, item));
      combo.AddString(text);
    }
    combo.WidenDropDown();
  }
  ArrangeRightToLeft(GetDlgItem(IDC_BARRING_QUERY), GetDlgItem(IDC_BARRING_ACCEPT), nullptr);
  return TRUE;
}

BOOL CCallBarringPage::OnSetActive() {
  auto* sheet = static_cast<CCarriersetSheet*>(GetParent());
  if (sheet != nullptr) sheet->ShowCommandBar(true);
  SHSipPreference(m_hWnd, SIP_UP);
  SetDlgItemText(IDC_BARRING_CHANGED, u"");
  Refresh();
  return CPropertyPage::OnSetActive();
}

void CCallBarringPage::Refresh() {
  if (!m_hWnd) return;
  const Status incoming = getStatus(true);
  const Status outgoing = getStatus(false);
  if (incoming != cQuerying) m_incoming.SetCurSel(carrierset::BarringItem(true, incoming));
  if (outgoing != cQuerying) m_outgoing.SetCurSel(carrierset::BarringItem(false, outgoing));
  const bool known = incoming != cQuerying && outgoing != cQuerying;
  m_incoming.EnableWindow(known);
  m_outgoing.EnableWindow(known);
  m_password.EnableWindow(known);
  GetDlgItem(IDC_BARRING_QUERY)->EnableWindow(known);
  GetDlgItem(IDC_BARRING_ACCEPT)->EnableWindow(FALSE);
  if (!known) return;
  UpdateAccept();
  if (m_changed) {
    m_changed = false;
    SetDlgItemText(IDC_BARRING_CHANGED, m_changedText.c_str());
    GetDlgItem(IDC_BARRING_CHANGED)->ShowWindow(SW_SHOW);
  }
}

void CCallBarringPage::UpdateAccept() {
  const bool differs = carrierset::BarringStatus(true, m_incoming.GetCurSel()) != getStatus(true) ||
                       carrierset::BarringStatus(false, m_outgoing.GetCurSel()) != getStatus(false);
  // The network takes only a password of digits; anything else never leaves.
  const bool password = carrierset::IsValidBarringPassword(TextOf(m_password));
  GetDlgItem(IDC_BARRING_ACCEPT)->EnableWindow(password && differs && m_incoming.IsWindowEnabled());
}

void CCallBarringPage::OnChange() {
  GetDlgItem(IDC_BARRING_CHANGED)->ShowWindow(SW_HIDE);
  UpdateAccept();
}

void CCallBarringPage::OnAccept() {
  const std::u16string password = TextOf(m_password);
  if (!carrierset::IsValidBarringPassword(password)) return;
  for (bool incoming : {true, false}) {
    const Status chosen = carrierset::BarringStatus(incoming, (incoming ? m_incoming : m_outgoing).GetCurSel());
    if (chosen == cNotRead || chosen == getStatus(incoming)) continue;
    const GSM::Result result = setStatus(chosen, password.c_str());
    if (!result.isOk()) {
      ShowResultError(result);
      return;
    }
    m_changed = true;
  }
}

void CCallBarringPage::OnQuery() {
  if (!CheckRegistration(kBarringQueryFunction)) return;
  GetDlgItem(IDC_BARRING_CHANGED)->ShowWindow(SW_HIDE);
  m_incoming.SetCurSel(-1);
  m_outgoing.SetCurSel(-1);
  GSM::Result result = query(true);
  if (result.isOk()) result = query(false);
  if (!result.isOk()) ShowResultError(result);
}

void CCallBarringPage::eventStatusChanged(bool) {
  if (!m_hWnd) return;
  SetDlgItemText(IDC_BARRING_CHANGED, u"");
  Refresh();
}

void CCallBarringPage::eventStatusFailure(const GSM::Result& result) {
  if (!m_hWnd) return;
  ShowResultError(result);
  m_changed = false;
  Refresh();
}
