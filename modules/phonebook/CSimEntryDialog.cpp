#include "ContactRules.h"
#include "PhoneBookIds.h"
#include "SimEntryRules.h"
#include "SimSheet.h"
#include "Sms.h"
#include "afx/CString.h"
#include "win32/aygshell.h"
#include "win32/messagebox.h"

namespace {

std::u16string TextOf(CWnd& control) {
  CString text;
  control.GetWindowText(text);
  return std::u16string(static_cast<const WCHAR*>(text));
}

WCHAR Sendable(WCHAR character) { return GSM::sms.toSendable(character); }

}  // namespace

// The name edit takes what the SIM can store: a character of the message
// alphabet other than the quote, which would end the AT parameter, and the
// backspace.
BEGIN_MESSAGE_MAP(CSimNameEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

void CSimNameEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  const auto typed = static_cast<WCHAR>(character);
  if (typed != u'\b' && (typed == u'"' || Sendable(typed) == 0)) return;
  CEdit::OnChar(character, repeat, flags);
}

BEGIN_MESSAGE_MAP(CPhoneNumberEdit, CEdit)
  ON_WM_CHAR()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

void CPhoneNumberEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  if (!phonebook::IsPhoneNumberCharacter(static_cast<WCHAR>(character))) return;
  CEdit::OnChar(character, repeat, flags);
}

LRESULT CPhoneNumberEdit::OnSetText(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return DefWindowProc(WM_SETTEXT, wParam, lParam);
  const std::u16string kept = phonebook::LeadingNumber(reinterpret_cast<const WCHAR*>(lParam));
  return DefWindowProc(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(kept.c_str()));
}

BEGIN_MESSAGE_MAP(CSimEntryDialog, CDialog)
  ON_CBN_SELCHANGE(IDC_SIM_ENTRY_NUMBERS, OnPhoneChosen)
  ON_EN_KILLFOCUS(IDC_SIM_ENTRY_NAME, OnNameKillFocus)
  ON_EN_KILLFOCUS(IDC_SIM_ENTRY_PHONE, OnPhoneKillFocus)
  ON_EN_KILLFOCUS(IDC_SIM_ENTRY_INDEX, OnIndexKillFocus)
END_MESSAGE_MAP()

CSimEntryDialog::CSimEntryDialog(CWnd* parent, GSM::SimFolder* folder, int index, bool freeEntry)
    : CDialog(IDD_SIM_ENTRY, parent), m_index(index), m_pFolder(folder), m_freeEntry(freeEntry) {}

void CSimEntryDialog::Tell(UINT stringId, int value) {
  CString format;
  format.LoadString(stringId);
  CString text;
  text.Format(format, value);
  MessageBoxW(m_hWnd, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

int CSimEntryDialog::IndexTyped() {
  BOOL ok = FALSE;
  const int value = static_cast<int>(::GetDlgItemInt(m_hWnd, IDC_SIM_ENTRY_INDEX, &ok, TRUE));
  return ok ? value : 0;
}

BOOL CSimEntryDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pContact = m_pFolder != nullptr ? m_pFolder->get(m_index) : nullptr;
  if (m_pContact == nullptr) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  SHSipPreference(m_hWnd, SIP_UP);
  m_name.SubclassDlgItem(IDC_SIM_ENTRY_NAME, this);
  m_phone.SubclassDlgItem(IDC_SIM_ENTRY_NUMBERS, this);
  m_phoneEdit.SubclassDlgItem(IDC_SIM_ENTRY_PHONE, this);
  m_indexEdit.SubclassDlgItem(IDC_SIM_ENTRY_INDEX, this);
  m_spin.SubclassDlgItem(IDC_SIM_ENTRY_SPIN, this);
  m_spin.SetBuddy(&m_indexEdit);
  m_spin.SetRange(1, m_pFolder->size());
  ::SetDlgItemInt(m_hWnd, IDC_SIM_ENTRY_INDEX, static_cast<UINT>(m_index + 1), FALSE);
  int numberLength = 0, textLength = 0;
  m_pFolder->getLengths(&numberLength, &textLength);
  m_name.LimitText(textLength);
  m_phoneEdit.LimitText(numberLength);
  const WCHAR* name = m_pContact->getName(3, 0, false, nullptr);
  m_name.SetWindowText(name != nullptr ? name : u"");
  GSM::Container<GSM::PhoneNumber*>* numbers = m_pContact->getNumbers();
  for (int i = 0; numbers != nullptr && i < numbers->size(); ++i) {
    GSM::PhoneNumber* number = numbers->get(i);
    if (number == nullptr || number->getId() == GSM::PhoneNumber::cNone) continue;
    std::u16string text = number->getNumber();
    text += u" (";
    text += GSM::PhoneNumber::getIdName(number->getId(), false);
    text += u")";
    m_phone.AddString(text.c_str());
    m_kinds.push_back(number->getId());
  }
  m_kind = m_pContact->getDefaultNumber();
  m_phoneEdit.SetWindowText(phonebook::DefaultNumber(m_pContact).c_str());
  return TRUE;
}

void CSimEntryDialog::OnPhoneChosen() {
  const int item = m_phone.GetCurSel();
  if (item < 0 || item >= static_cast<int>(m_kinds.size())) return;
  m_kind = m_kinds[static_cast<size_t>(item)];
  const WCHAR* number = phonebook::NumberOfKind(m_pContact, m_kind);
  m_phoneEdit.SetWindowText(number != nullptr ? number : u"");
}

void CSimEntryDialog::OnNameKillFocus() {
  if (m_freeEntry || m_closing) return;
  if (TextOf(m_name).empty()) {
    Tell(IDS_NAME_EMPTY);
    m_name.SetFocus();
  }
}

void CSimEntryDialog::OnPhoneKillFocus() {
  if (m_freeEntry || m_closing) return;
  if (TextOf(m_phoneEdit).empty()) Tell(IDS_NUMBER_EMPTY);
}

void CSimEntryDialog::OnIndexKillFocus() {
  if (m_closing) return;
  const int index = IndexTyped();
  if (index < 1 || index > m_pFolder->size()) Tell(IDS_INDEX_RANGE, m_pFolder->size());
}

void CSimEntryDialog::OnOK() {
  m_closing = true;
  int textLength = 0, numberLength = 0;
  m_pFolder->getLengths(&numberLength, &textLength);
  const std::u16string name = phonebook::SimStorableName(TextOf(m_name), textLength, Sendable);
  const std::u16string number = phonebook::LeadingNumber(TextOf(m_phoneEdit));
  const int index = IndexTyped();
  const bool inRange = index >= 1 && index <= m_pFolder->size();
  GSM::Contact* target = inRange ? m_pFolder->get(index - 1) : nullptr;
  const WCHAR* targetName = target != nullptr ? target->getName(3, 0, false, nullptr) : nullptr;
  const bool targetHasName = index - 1 == m_index || (targetName != nullptr && targetName[0] != 0);
  static constexpr UINT kRefusals[] = {0, IDS_EMPTY_NAME_IGNORED, IDS_EMPTY_NUMBER_IGNORED, IDS_INDEX_IGNORED,
                                       IDS_EMPTY_ENTRY_IGNORED};
  const auto check = phonebook::CheckEntry(name, number, index, m_pFolder->size(), m_freeEntry, targetHasName);
  if (check != phonebook::EntryCheck::Ok) {
    Tell(kRefusals[static_cast<int>(check)]);
    EndDialog(IDCANCEL);
    return;
  }
  if (!number.empty()) {
    if (m_kind != GSM::PhoneNumber::cNone) m_pContact->setDefaultNumber(m_kind);
    m_pFolder->updateEntry(m_index, name.c_str(), number.c_str(), index - 1);
  } else {
    // An empty number clears the entry at the chosen place.
    m_pFolder->updateEntry(index - 1, u"", u"", index - 1);
  }
  m_index = index - 1;
  EndDialog(IDOK);
}
