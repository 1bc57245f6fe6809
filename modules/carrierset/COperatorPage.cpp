#include "CCarriersetSheet.h"
#include "CarriersetIds.h"
#include "LayoutHelpers.h"
#include "afx/CString.h"
#include "afx/Gdi.h"
#include "win32/aygshell.h"

namespace {

std::u16string OperatorName(const GSM::Operator& entry) {
  if (entry.getName() != nullptr && entry.getName()[0] != 0) return entry.getName();
  if (entry.getShortName() != nullptr && entry.getShortName()[0] != 0) return entry.getShortName();
  CString code;
  code.Format(u"%d", entry.getCode());
  return std::u16string(static_cast<const WCHAR*>(code));
}

int TextWidth(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

BEGIN_MESSAGE_MAP(COperatorPage, CPropertyPage)
  ON_BN_CLICKED(IDC_OPERATOR_ACCEPT, OnAccept)
  ON_BN_CLICKED(IDC_OPERATOR_QUERY, OnQuery)
  ON_BN_CLICKED(IDC_AUTOMATIC, OnAutomatic)
END_MESSAGE_MAP()

BOOL COperatorPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_OPERATOR_LIST, this);
  CString text;
  text.LoadString(IDS_CURRENT);
  m_current = static_cast<const WCHAR*>(text);
  text.LoadString(IDS_FORBIDDEN);
  m_forbidden = static_cast<const WCHAR*>(text);
  RECT area{};
  m_list.GetClientRect(&area);
  m_nameWidth = (area.right - area.left) * 3 / 4;
  // The tab stop in dialog units: four per average character width.
  const int stop = m_nameWidth * 4 / std::max(1, static_cast<int>(LOWORD(GetDialogBaseUnits())));
  m_list.SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  ArrangeLeftToRight(GetDlgItem(IDC_OPERATOR_ACCEPT), GetDlgItem(IDC_OPERATOR_QUERY), nullptr);
  // "Automatic" keeps its right edge and fits its word, whatever the language.
  ArrangeRightToLeft(GetDlgItem(IDC_AUTOMATIC), nullptr);
  eventStatusChanged();
  return TRUE;
}

BOOL COperatorPage::OnSetActive() {
  auto* sheet = static_cast<CCarriersetSheet*>(GetParent());
  if (sheet != nullptr) sheet->ShowCommandBar(false);
  UpdateControls();
  SHSipPreference(m_hWnd, SIP_FORCEDOWN);
  return CPropertyPage::OnSetActive();
}

void COperatorPage::eventStatusChanged() {
  if (!m_hWnd) return;
  m_list.ResetContent();
  CDC* dc = m_list.GetDC();
  GSM::Container<GSM::Operator*>& operators = get();
  for (int i = 0; i < operators.size(); ++i) {
    const GSM::Operator* entry = operators.get(i);
    if (entry == nullptr) continue;
    std::u16string name = OperatorName(*entry);
    if (dc != nullptr && TextWidth(dc->m_hDC, name) >= m_nameWidth) {
      while (!name.empty() && TextWidth(dc->m_hDC, name + u"...") >= m_nameWidth - 5) name.pop_back();
      name += u"...";
    }
    name += u'\t';
    if (entry->getStatus() == GSM::Operator::cCurrent) name += m_current;
    if (entry->getStatus() == GSM::Operator::cForbidden) name += m_forbidden;
    name += u'\t';
    const int item = m_list.AddString(name.c_str());
    m_list.SetItemData(item, static_cast<DWORD_PTR>(entry->getCode()));
    if (entry->getStatus() == GSM::Operator::cCurrent) m_list.SetCurSel(item);
  }
  if (dc != nullptr) m_list.ReleaseDC(dc);
  UpdateControls();
}

void COperatorPage::UpdateControls() {
  if (!m_hWnd) return;
  const Status status = getStatus();
  const bool running = status == cSearching || status == cSelecting;
  m_list.EnableWindow(!running);
  GetDlgItem(IDC_OPERATOR_QUERY)->EnableWindow(!running);
  GetDlgItem(IDC_OPERATOR_ACCEPT)->EnableWindow(!running && m_list.GetCount() > 0);
  GetDlgItem(IDC_AUTOMATIC)->EnableWindow(!running && getNetSelectionMode() != cAutomatic);
}

void COperatorPage::OnAccept() {
  const int item = m_list.GetCurSel();
  if (item < 0) return;
  const GSM::Result result = set(static_cast<int>(m_list.GetItemData(item)));
  if (!result.isOk()) ShowResultError(result);
  UpdateControls();
}

void COperatorPage::OnQuery() {
  const GSM::Result result = query();
  if (!result.isOk()) ShowResultError(result);
  UpdateControls();
}

void COperatorPage::OnAutomatic() {
  const GSM::Result result = setAutomaticSelection();
  if (!result.isOk()) ShowResultError(result);
  UpdateControls();
}

void COperatorPage::eventFailure(const GSM::Result& result) {
  if (!m_hWnd) return;
  ShowResultError(result);
  UpdateControls();
}
