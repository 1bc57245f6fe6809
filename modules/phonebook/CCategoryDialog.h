// "Category selection": the categories of the root Outlook folder as a
// check-box list of which at most one is checked.
#pragma once

#include <string>
#include <vector>

#include "Container.h"
#include "Folder.h"
#include "afx/CDialog.h"
#include "afx/CommonControls.h"

// The library's id of the first category named `name` (case-insensitive);
// the root folder's id when none is.
int FindCategoryId(const std::u16string& name);
// The phone book's categories (the root folder's sub-folders), or null.
GSM::Container<GSM::Folder*>* Categories();

class CCategoryDialog : public CDialog {
 public:
  CCategoryDialog(CWnd* parent, std::vector<std::u16string> chosen);
  const std::vector<std::u16string>& Chosen() const { return m_chosen; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnListClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::u16string> m_chosen;
  CListCtrl m_list;
};
