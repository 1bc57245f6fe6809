#include "CCategoryDialog.h"

#include "PhoneBook.h"
#include "PhoneBookIds.h"
#include "hdk/Text.h"

GSM::Container<GSM::Folder*>* Categories() {
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  return root != nullptr ? root->getSubFolders() : nullptr;
}

int FindCategoryId(const std::u16string& name) {
  GSM::Container<GSM::Folder*>* categories = Categories();
  for (int i = 0; categories != nullptr && i < categories->size(); ++i) {
    GSM::Folder* category = categories->get(i);
    if (category != nullptr && hdk::equalsNoCase(category->getName(), name)) return category->getId();
  }
  return GSM::PhoneBook::cRootFolder;
}

BEGIN_MESSAGE_MAP(CCategoryDialog, CDialog)
  ON_NOTIFY(NM_CLICK, IDC_CATEGORY_LIST, OnListClick)
END_MESSAGE_MAP()

CCategoryDialog::CCategoryDialog(CWnd* parent, std::vector<std::u16string> chosen)
    : CDialog(IDD_CATEGORY, parent), m_chosen(std::move(chosen)) {}

BOOL CCategoryDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_CATEGORY_LIST, this);
  m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, u"Category name", LVCFMT_LEFT, 215);
  GSM::Container<GSM::Folder*>* categories = Categories();
  for (int i = 0; categories != nullptr && i < categories->size(); ++i) {
    GSM::Folder* category = categories->get(i);
    if (category == nullptr) continue;
    const int row = m_list.InsertItem(m_list.GetItemCount(), category->getName());
    bool checked = false;
    for (const auto& name : m_chosen) checked = checked || hdk::equalsNoCase(name, category->getName());
    m_list.SetCheck(row, checked);
  }
  return TRUE;
}

void CCategoryDialog::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  DWORD position = GetMessagePos();
  POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  m_list.ScreenToClient(&point);
  UINT flags = 0;
  const int row = m_list.HitTest(point, &flags);
  if (row < 0) return;
  // A tap on the text checks the row as the box does.
  if (!(flags & LVHT_ONITEMSTATEICON)) m_list.SetCheck(row, !m_list.GetCheck(row));
  for (int i = 0; i < m_list.GetItemCount(); ++i) {
    if (i != row) m_list.SetCheck(i, FALSE);
  }
}

void CCategoryDialog::OnOK() {
  m_chosen.clear();
  for (int i = 0; i < m_list.GetItemCount(); ++i) {
    if (m_list.GetCheck(i)) m_chosen.emplace_back(static_cast<const WCHAR*>(m_list.GetItemText(i, 0)));
  }
  CDialog::OnOK();
}
