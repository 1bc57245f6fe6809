#include "VariablesPage.h"

#include <algorithm>

#include "EditVariableDlg.h"
#include "FieldText.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "TemplateStore.h"
#include "TemplatesPage.h"
#include "ValueList.h"
#include "afx/CMenu.h"
#include "afx/DataExchange.h"
#include "win32/aygshell.h"

UINT CVariableListCtrl::GetContextMenuId() { return IDM_VARIABLE_CONTEXT; }

// Only "Delete" of the list's menu is offered here.
void CVariableListCtrl::OnTapAndHold() {
  const int item = GetNextItem(-1, LVNI_SELECTED);
  if (item < 0) return;
  CMenu menu;
  if (!menu.LoadMenu(IDM_VARIABLE_CONTEXT)) return;
  UINT command = 0;
  if (CMenu* popup = menu.GetSubMenu(0)) {
    popup->RemoveMenu(ID_VARIABLE_NEW, MF_BYCOMMAND);
    popup->RemoveMenu(ID_VARIABLE_EDIT, MF_BYCOMMAND);
    const DWORD position = GetMessagePos();
    command = static_cast<UINT>(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, static_cast<short>(LOWORD(position)),
                                                      static_cast<short>(HIWORD(position)), this));
  }
  menu.DestroyMenu();
  OnContextMenuCommand(command, item);
}

void CVariableListCtrl::OnContextMenuCommand(UINT command, int item) {
  if (command == ID_VARIABLE_DELETE && m_page) m_page->DeleteVariable(item);
}

BEGIN_MESSAGE_MAP(CVariablesPage, CPropertyPage)
  ON_BN_CLICKED(IDC_NEW_VARIABLE, OnNewVariable)
  ON_BN_CLICKED(IDC_FACTORY_SETTINGS, OnFactorySettings)
END_MESSAGE_MAP()

CVariablesPage::CVariablesPage(CCommandBar* commandBar) : CPropertyPage(IDD_VARIABLES_PAGE), m_commandBar(commandBar) {
  m_list.m_page = this;
}

void CVariablesPage::DoDataExchange(CDataExchange* exchange) {
  CPropertyPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_VARIABLES_LABEL, m_label);
  DDX_Control(exchange, IDC_VARIABLE_LIST, m_list);
}

BOOL CVariablesPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  Fill();
  return TRUE;
}

void CVariablesPage::Fill() {
  m_list.DeleteAllItems();
  while (m_list.DeleteColumn(0)) {
  }
  m_list.InsertColumn(0, u"", LVCFMT_LEFT, 110);
  m_list.InsertColumn(1, u"", LVCFMT_LEFT, 100);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  std::vector<CString> names = TheSmsApp().Store().SubsectionNames(TemplateStore::kVariables);
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  int row = 0;
  for (const CString& name : names) {
    const int index = m_list.InsertItem(row++, name);
    m_list.SetItemText(index, 1, LoadSmsString(IsCalculatedVariable(name) ? IDS_CALCULATING : IDS_LIST_SELECTION));
  }
}

void CVariablesPage::DeleteVariable(int row) {
  if (row < 0) return;
  DeleteUserVariable(TheSmsApp().Store(), m_list.GetItemText(row, 0));
  Fill();
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL CVariablesPage::OnSetActive() {
  ClearCommandBar(m_commandBar);
  SHSipPreference(m_hWnd, SIP_DOWN);
  return CPropertyPage::OnSetActive();
}

BOOL CVariablesPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_VARIABLE_LIST && header->code == NM_CLICK) {
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
      const bool calculated = m_list.GetItemText(row, 1) == LoadSmsString(IDS_CALCULATING);
      CEditVariableDlg dialog(m_list.GetItemText(row, 0), false, calculated, this);
      dialog.DoModal();
      Fill();
    }
    return TRUE;
  }
  return CPropertyPage::OnNotify(wParam, lParam, result);
}

void CVariablesPage::OnNewVariable() {
  CEditVariableDlg dialog(CString(), true, false, this);
  dialog.DoModal();
  Fill();
}

void CVariablesPage::OnFactorySettings() {
  TheSmsApp().WriteFactoryVariables(false);
  Fill();
}
