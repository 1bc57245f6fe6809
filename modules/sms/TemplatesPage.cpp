#include "TemplatesPage.h"

#include <algorithm>

#include "EditTemplateDlg.h"
#include "LayoutHelpers.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsSettings.h"
#include "TemplateStore.h"
#include "afx/DataExchange.h"
#include "win32/aygshell.h"

namespace {

constexpr int kColumnWidth = 210;

}  // namespace

void ClearCommandBar(CCommandBar* commandBar) {
  if (!commandBar || !commandBar->m_hWnd) return;
  commandBar->InsertMenuBar(0);
  while (commandBar->GetCount() > 0) commandBar->SendMessage(TB_DELETEBUTTON, 0);
}

void CTemplateListCtrl::Fill() {
  DeleteAllItems();
  while (DeleteColumn(0)) {
  }
  InsertColumn(0, u"", LVCFMT_LEFT, kColumnWidth);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  std::vector<CString> names = TheSmsApp().Store().TemplateNames();
  // Exact character order, as the compose window lists them too.
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  int row = 0;
  for (const CString& name : names) InsertItem(row++, name);
}

UINT CTemplateListCtrl::GetContextMenuId() { return IDM_TEMPLATE_CONTEXT; }

void CTemplateListCtrl::OnContextMenuCommand(UINT command, int item) {
  if (command != ID_TEMPLATE_DELETE || item < 0) return;
  TheSmsApp().Store().DeleteEntry(TemplateStore::kTemplates, GetItemText(item, 0));
  Fill();
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

BEGIN_MESSAGE_MAP(CTemplatesPage, CPropertyPage)
  ON_BN_CLICKED(IDC_NEW_TEMPLATE, OnNewTemplate)
  ON_BN_CLICKED(IDC_FACTORY_SETTINGS, OnFactorySettings)
END_MESSAGE_MAP()

CTemplatesPage::CTemplatesPage(CCommandBar* commandBar) : CPropertyPage(IDD_TEMPLATES_PAGE), m_commandBar(commandBar) {}

void CTemplatesPage::DoDataExchange(CDataExchange* exchange) {
  CPropertyPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_NEW_TEMPLATE, m_newButton);
  DDX_Control(exchange, IDC_FACTORY_SETTINGS, m_factoryButton);
  DDX_Control(exchange, IDC_TEMPLATE_LIST, m_list);
  DDX_Control(exchange, IDC_NEW_MESSAGES_LABEL, m_newMessagesLabel);
  DDX_Control(exchange, IDC_TEMPLATES_LABEL, m_templatesLabel);
  DDX_Control(exchange, IDC_INSERT_SIGNATURE, m_insertSignature);
  DDX_Control(exchange, IDC_INSERT_GREETING, m_insertGreeting);
}

BOOL CTemplatesPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const SmsSettings& settings = TheSmsSettings();
  m_insertGreeting.SetCheck(settings.insertGreeting ? BST_CHECKED : BST_UNCHECKED);
  m_insertSignature.SetCheck(settings.insertSignature ? BST_CHECKED : BST_UNCHECKED);
  m_list.Fill();
  ArrangeLeftToRight(&m_newButton);
  ArrangeRightToLeft(&m_factoryButton);
  return TRUE;
}

BOOL CTemplatesPage::OnSetActive() {
  ClearCommandBar(m_commandBar);
  SHSipPreference(m_hWnd, SIP_DOWN);
  return CPropertyPage::OnSetActive();
}

BOOL CTemplatesPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_TEMPLATE_LIST && header->code == NM_CLICK) {
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
    // A tap beside the names creates a template: as an edit of a template
    // without a name it would replace one without asking.
    CEditTemplateDlg dialog(row >= 0 ? m_list.GetItemText(row, 0) : CString(), row < 0, this);
    dialog.DoModal();
    m_list.Fill();
    return TRUE;
  }
  return CPropertyPage::OnNotify(wParam, lParam, result);
}

void CTemplatesPage::OnNewTemplate() {
  CEditTemplateDlg dialog(CString(), true, this);
  dialog.DoModal();
  m_list.Fill();
}

void CTemplatesPage::OnFactorySettings() {
  TheSmsApp().WriteFactoryTemplates(false);
  m_list.Fill();
}

void CTemplatesPage::OnOK() {
  SmsSettings& settings = TheSmsSettings();
  settings.insertGreeting = m_insertGreeting.GetCheck() == BST_CHECKED;
  settings.insertSignature = m_insertSignature.GetCheck() == BST_CHECKED;
  CPropertyPage::OnOK();
}
