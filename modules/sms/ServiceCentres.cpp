#include "ServiceCentres.h"

#include "MainPreferences.h"
#include "OptionRules.h"
#include "ReclaimActivation.h"
#include "LayoutHelpers.h"
#include "Preferences.h"
#include "ServiceCentreContainer.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsDialogIds.h"
#include "SmsOptionIds.h"
#include "afx/DataExchange.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"
#include "win32/cursor.h"

namespace {

CString TextOf(const WCHAR* text) { return text ? CString(text) : CString(); }

// The position of the entry with exactly these texts, or -1.
int FindCentre(GSM::ServiceCentreContainer& list, const CString& name, const CString& number) {
  for (int i = 0; i < list.size(); ++i) {
    GSM::ServiceCentre* entry = list.get(i);
    if (entry && TextOf(entry->getName()) == name && TextOf(entry->getNumber()) == number) return i;
  }
  return -1;
}

int Ask(CWnd* window, UINT textId, UINT type) {
  return window->MessageBox(LoadSmsString(textId), LoadSmsString(AFX_IDS_APP_TITLE), type);
}

// Removes an entry; the preferred one only after the question.
bool DeleteCentre(CWnd* window, GSM::ServiceCentreContainer& list, int index) {
  if (index <= 0 || index >= list.size()) return false;
  if (index == list.getCurrent() && Ask(window, IDS_DELETE_PREFERRED_CENTRE, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
    return false;
  }
  return list.remove(index).isOk();
}

}  // namespace

GSM::ServiceCentreContainer* ServiceCentres() {
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  return preferences ? preferences->getServiceCentres() : nullptr;
}

void RestoreFactoryServiceCentres() {
  GSM::ServiceCentreContainer* list = ServiceCentres();
  if (!list) return;
  list->removeAll();
  for (const FactoryCentre* row = kFactoryCentres; row->name; ++row) list->add(row->name, row->number);
}

bool EditServiceCentre(CWnd* parent, int index) {
  CNewServiceCentreDlg dialog(parent, index);
  return dialog.DoModal() == IDOK;
}

// ---- The list -------------------------------------------------------------------------

void CServiceCentreListCtrl::Fill() {
  HCURSOR wait = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  DeleteAllItems();
  if (GSM::ServiceCentreContainer* list = ServiceCentres()) {
    int row = 0;
    for (int i = 0; i < list->size(); ++i) {
      GSM::ServiceCentre* entry = list->get(i);
      if (!entry) continue;
      const int index = InsertItem(row++, TextOf(entry->getName()));
      if (index >= 0) SetItemText(index, 1, TextOf(entry->getNumber()));
    }
  }
  Invalidate();
  UpdateWindow();
  SetCursor(wait);
}

bool CServiceCentreListCtrl::CanShowContextMenu(int item) {
  if (item != 0) return true;
  Ask(this, IDS_SIM_CENTRE_LOCKED, MB_OK | MB_ICONINFORMATION);
  return false;
}

UINT CServiceCentreListCtrl::GetContextMenuId() { return IDM_CENTRE_CONTEXT; }

void CServiceCentreListCtrl::OnContextMenuCommand(UINT command, int item) {
  switch (command) {
    case ID_CENTRE_NEW:
      EditServiceCentre(GetParent(), -1);
      break;
    case ID_CENTRE_EDIT:
      EditServiceCentre(GetParent(), item);
      break;
    case ID_CENTRE_DELETE:
      if (GSM::ServiceCentreContainer* list = ServiceCentres()) DeleteCentre(this, *list, item);
      break;
    default:
      return;
  }
  Fill();
}

// ---- The Service Center dialog ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CServiceCentreListDlg, CDialog)
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_WM_ERASEBKGND_RECLAIM()
  ON_BN_CLICKED(IDC_CENTRE_NEW, OnNew)
  ON_BN_CLICKED(IDC_FACTORY_SETTINGS, OnFactorySettings)
  ON_COMMAND(ID_CENTRE_OK, OnOK)
  ON_NOTIFY(NM_CLICK, IDC_CENTRE_LIST, OnListClick)
END_MESSAGE_MAP()

LRESULT CServiceCentreListDlg::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

CServiceCentreListDlg::CServiceCentreListDlg(CWnd* parent) : CDialog(IDD_SERVICE_CENTRES, parent) {}

void CServiceCentreListDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_CENTRE_NEW, m_new);
  DDX_Control(exchange, IDC_FACTORY_SETTINGS, m_factory);
  DDX_Control(exchange, IDC_CENTRE_HEADER, m_header);
  DDX_Control(exchange, IDC_CENTRE_LIST, m_list);
}

BOOL CServiceCentreListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect client;
  m_list.GetClientRect(&client);
  m_list.InsertColumn(0, u"", LVCFMT_LEFT, client.Width() - GetSystemMetrics(SM_CXVSCROLL) - 124);
  m_list.InsertColumn(1, u"", LVCFMT_LEFT, 120);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_list.Fill();
  ArrangeLeftToRight(&m_new);
  ArrangeRightToLeft(&m_factory);
  return TRUE;
}

void CServiceCentreListDlg::OnListClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  const int row = reinterpret_cast<NMLISTVIEW*>(header)->iItem;
  GSM::ServiceCentreContainer* list = ServiceCentres();
  if (!list) return;
  if (GSM::ServiceCentre* entry = row >= 0 ? list->get(row) : nullptr) {
    m_tapped = true;
    m_tappedName = TextOf(entry->getName());
    m_tappedNumber = TextOf(entry->getNumber());
  }
  if (row == 0) {
    Ask(this, IDS_SIM_CENTRE_LOCKED, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A tap on no row makes a new entry. An edited entry may move in the
  // sorted list: the tap then stands for it under its new texts.
  CNewServiceCentreDlg dialog(this, row);
  if (dialog.DoModal() == IDOK && row > 0) {
    m_tapped = !dialog.SavedName().IsEmpty();
    m_tappedName = dialog.SavedName();
    m_tappedNumber = dialog.SavedNumber();
  }
  m_list.Fill();
}

void CServiceCentreListDlg::OnNew() {
  EditServiceCentre(this, -1);
  m_list.Fill();
}

void CServiceCentreListDlg::OnFactorySettings() {
  RestoreFactoryServiceCentres();
  m_list.Fill();
}

void CServiceCentreListDlg::OnOK() {
  GSM::ServiceCentreContainer* list = ServiceCentres();
  if (list && m_tapped) {
    const int index = FindCentre(*list, m_tappedName, m_tappedNumber);
    if (index >= 0) list->setCurrent(index);
  }
  CDialog::OnOK();
}

// ---- The New Service Center dialog ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CNewServiceCentreDlg, CDialog)
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_WM_ERASEBKGND_RECLAIM()
  ON_COMMAND(ID_EDIT_DELETE, OnDeleteEntry)
  ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_COPY, OnEditCommand)
  ON_COMMAND_RANGE(ID_EDIT_CUT, ID_EDIT_CUT, OnEditCommand)
  ON_COMMAND_RANGE(ID_EDIT_PASTE, ID_EDIT_PASTE, OnEditCommand)
  ON_COMMAND_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, OnEditCommand)
  ON_EN_SETFOCUS(IDC_CENTRE_NAME, OnNameFocus)
  ON_EN_SETFOCUS(IDC_CENTRE_NUMBER, OnNumberFocus)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

LRESULT CNewServiceCentreDlg::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

CNewServiceCentreDlg::CNewServiceCentreDlg(CWnd* parent, int index)
    : CDialog(IDD_NEW_SERVICE_CENTRE, parent), m_index(index) {}

void CNewServiceCentreDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_NEW_CENTRE_HEADER, m_header);
  DDX_Control(exchange, IDC_CENTRE_NAME, m_name);
  DDX_Control(exchange, IDC_CENTRE_NUMBER, m_number);
}

BOOL CNewServiceCentreDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_commandBar.CreateEx(this) || !m_commandBar.InsertMenuBar(IDM_CENTRE_EDIT_BAR)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  GSM::ServiceCentreContainer* list = ServiceCentres();
  if (GSM::ServiceCentre* entry = list && m_index >= 0 ? list->get(m_index) : nullptr) {
    m_initialName = TextOf(entry->getName());
    m_initialNumber = TextOf(entry->getNumber());
  }
  SHSipPreference(m_hWnd, SIP_UP);
  // The library keeps no more than this of either text.
  m_name.LimitText(kMaxCentreName);
  m_number.LimitText(kMaxCentreNumber);
  m_name.SetWindowText(m_initialName);
  m_number.SetWindowText(m_initialNumber);
  m_name.SetFocus();
  return FALSE;
}

void CNewServiceCentreDlg::OnDestroy() {
  if (m_commandBar.m_hWnd) m_commandBar.DestroyWindow();
  CDialog::OnDestroy();
}

void CNewServiceCentreDlg::OnOK() {
  CString name, number;
  m_name.GetWindowText(name);
  m_number.GetWindowText(number);
  GSM::ServiceCentreContainer* list = ServiceCentres();
  if (!list || name.IsEmpty() || number.IsEmpty() || (name == m_initialName && number == m_initialNumber)) {
    EndDialog(IDCANCEL);
    return;
  }
  if (m_index == 0) {
    Ask(this, IDS_SIM_CENTRE_FIXED, MB_OK);
    EndDialog(IDCANCEL);
    return;
  }
  // A quote or a line break would end the AT parameter the number goes
  // into; the dialog stays open so that nothing typed is lost.
  if (!IsValidCentreName(name) || !IsValidCentreNumber(number)) {
    Ask(this, IDS_CENTRE_REFUSED, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (Ask(this, IDS_SAVE_CHANGES, MB_YESNO) != IDYES) {
    EndDialog(IDCANCEL);
    return;
  }
  SHSipPreference(m_hWnd, SIP_DOWN);
  if (m_index > 0) {
    // The list sorts by name, so an edit is a removal and a new entry; the
    // preferred centre stays preferred under its new texts.
    const bool current = list->getCurrent() == m_index;
    list->remove(m_index);
    list->add(name, number);
    const int moved = FindCentre(*list, name, number);
    if (current && moved > 0) list->setCurrent(moved);
  } else {
    list->add(name, number);
  }
  m_savedName = name;
  m_savedNumber = number;
  EndDialog(IDOK);
}

void CNewServiceCentreDlg::OnDeleteEntry() {
  GSM::ServiceCentreContainer* list = ServiceCentres();
  const bool deleted = list && DeleteCentre(this, *list, m_index);
  EndDialog(deleted ? IDOK : IDCANCEL);
}

void CNewServiceCentreDlg::OnEditCommand(UINT id) {
  if (!m_lastFocus) return;
  switch (id) {
    case ID_EDIT_COPY: m_lastFocus->SendMessage(WM_COPY); break;
    case ID_EDIT_CUT: m_lastFocus->SendMessage(WM_CUT); break;
    case ID_EDIT_PASTE: m_lastFocus->SendMessage(WM_PASTE); break;
    default: m_lastFocus->SetSel(0, -1); break;
  }
}
