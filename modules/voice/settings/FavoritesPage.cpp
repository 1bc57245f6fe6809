#include "FavoritesPage.h"

#include "Contact.h"
#include "Library.h"
#include "PhoneWindow.h"
#include "ServiceId.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "VoiceSettingsIds.h"
#include "VoiceSettingsSheet.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/commandbar.h"
#include "win32/messagebox.h"
#include "win32/menus.h"

namespace {

constexpr int kNameWidth = 135;
constexpr int kNumberWidth = 100;
// The editor's message to its list when it has finished.
constexpr UINT kEditorFinished = WM_APP;
// The phone book's name form and number mode for a picked contact's name,
// and the number form for its number.
constexpr int kPickedNameForm = 4;
constexpr int kPickedNameMode = 3;
constexpr int kPickedNumberMode = 1;

CString EditText(const CEdit& edit) {
  CString text;
  edit.GetWindowText(text);
  return text;
}

}  // namespace

// ---- The editor ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFavoriteEditDlg, CDialog)
  ON_COMMAND(ID_PICK_AND_DIAL, OnPickContact)
  ON_EN_SETFOCUS(IDC_FAVORITE_NAME, OnNameFocus)
  ON_EN_SETFOCUS(IDC_FAVORITE_NUMBER, OnNumberFocus)
  ON_COMMAND(ID_EDIT_CLEAR_TEXT, OnClear)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

CFavoriteEditDlg::CFavoriteEditDlg(CFavoritesListCtrl* list, CFavoriteList& favorites, int index)
    : CDialog(IDD_FAVORITE_EDIT, list), m_favorites(favorites), m_index(index), m_pList(list) {
  Create(IDD_FAVORITE_EDIT, list);
}

void CFavoriteEditDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_FAVORITE_NAME, m_name);
  DDX_Control(exchange, IDC_FAVORITE_NUMBER, m_number);
  DDX_Control(exchange, IDC_FAVORITE_HEADER, m_header);
}

BOOL CFavoriteEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SHINITDLGINFO init{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&init);
  if (m_commandBar.CreateEx(this) && m_commandBar.InsertMenuBar(IDM_BAR_EDIT)) {
    // The contact picker's button, as the phone window shows it; the
    // keypad's button beside it has no use here.
    if (m_commandBar.LoadToolBar(IDR_ADVANCED_BUTTONS)) {
      m_commandBar.SendMessage(TB_HIDEBUTTON, ID_TOGGLE_TOOLBAR, TRUE);
    }
  }
  if (m_index >= 0 && m_index < m_favorites.GetCount()) {
    m_name.SetWindowText(m_favorites.GetName(m_index));
    m_number.SetWindowText(m_favorites.GetNumber(m_index));
  }
  SHSipPreference(m_hWnd, SIP_UP);
  return TRUE;
}

void CFavoriteEditDlg::OnPickContact() {
  if (GSM::isServiceAvailable(GSM::cPhoneBook)) pickContact(m_hWnd, u"");
}

void CFavoriteEditDlg::eventPickedContact(GSM::Contact* contact) {
  if (!contact || !m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The library's name text is overwritten by its next use: each is copied.
  const CString name = contact->getName(kPickedNameForm, kPickedNameMode, false, nullptr);
  const CString number = contact->getName(0, kPickedNumberMode, false, nullptr);
  m_name.SetWindowText(name);
  m_number.SetWindowText(number);
}

void CFavoriteEditDlg::OnNameFocus() { m_pActiveEdit = &m_name; }

void CFavoriteEditDlg::OnNumberFocus() { m_pActiveEdit = &m_number; }

void CFavoriteEditDlg::OnClear() { m_pActiveEdit->SetWindowText(u""); }

void CFavoriteEditDlg::OnSelectAll() { SelectAllText(*m_pActiveEdit); }

void CFavoriteEditDlg::OnOK() {
  const CString name = EditText(m_name);
  const CString number = EditText(m_number);
  if (!name.IsEmpty() && number.IsEmpty()) {
    VoiceMessageBox(m_hWnd, LoadText(IDS_NUMBER_EMPTY), MB_OK | MB_ICONSTOP);
    return;
  }
  if (m_index >= 0) m_favorites.Remove(m_index);
  // Both fields emptied: the entry goes.
  m_index = name.IsEmpty() && number.IsEmpty() ? -1 : m_favorites.Add(name, number);
  m_pList->PostMessage(kEditorFinished, IDD_FAVORITE_EDIT);
}

// ---- The list ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFavoritesListCtrl, CTapHoldListCtrl)
  ON_COMMAND(ID_FAVORITE_REMOVE, OnRemove)
  ON_COMMAND(ID_FAVORITE_REMOVE_ALL, OnRemoveAll)
  ON_COMMAND(ID_FAVORITE_NEW, OnNew)
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
  ON_NOTIFY_REFLECT(NM_RETURN, OnReturn)
  ON_WM_DESTROY()
  ON_MESSAGE(kEditorFinished, OnEditorFinished)
END_MESSAGE_MAP()

CFavoritesListCtrl::~CFavoritesListCtrl() { CloseEditor(); }

void CFavoritesListCtrl::SetUp() {
  if (InsertColumn(0, LoadText(IDS_COLUMN_NAME)) < 0 || InsertColumn(1, LoadText(IDS_COLUMN_NUMBER)) < 0) return;
  if (!SetColumnWidth(0, kNameWidth) || !SetColumnWidth(1, kNumberWidth)) return;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  Fill(0);
}

void CFavoritesListCtrl::Fill(int selected) {
  DeleteAllItems();
  const CFavoriteList& favorites = VoicePreferences().m_favorites;
  for (int i = 0; i < favorites.GetCount(); ++i) {
    const int row = InsertItem(i, favorites.GetName(i));
    if (row >= 0) SetItemText(row, 1, favorites.GetNumber(i));
  }
  if (selected >= 0 && selected < GetItemCount()) {
    SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void CFavoritesListCtrl::OpenEditor(int index) {
  if (m_pEditor) return;
  auto* editor = new CFavoriteEditDlg(this, VoicePreferences().m_favorites, index);
  if (!editor->m_hWnd) {
    delete editor;
    return;
  }
  m_pEditor = editor;
}

void CFavoritesListCtrl::CloseEditor() {
  CFavoriteEditDlg* editor = m_pEditor;
  m_pEditor = nullptr;
  if (!editor) return;
  if (editor->m_hWnd) editor->DestroyWindow();
  delete editor;
}

void CFavoritesListCtrl::BringEditorToFront() {
  if (m_pEditor && m_pEditor->m_hWnd) m_pEditor->SetForegroundWindow();
}

// The row under the pen is the one a hold's Remove acts on: it is chosen
// before the gesture is watched, which keeps the list from seeing the pen.
void CFavoritesListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  const int row = HitTest(point);
  if (row >= 0) SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CTapHoldListCtrl::OnLButtonDown(flags, point);
}

void CFavoritesListCtrl::OnClick(NMHDR*, LRESULT* result) {
  *result = 0;
  const int row = GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) OpenEditor(row);
}

void CFavoritesListCtrl::OnReturn(NMHDR* header, LRESULT* result) { OnClick(header, result); }

void CFavoritesListCtrl::OnTapAndHold() {
  if (GetNextItem(-1, LVNI_SELECTED) < 0) return;
  CMenu menu;
  if (!menu.LoadMenu(IDM_FAVORITES_CONTEXT)) return;
  if (CMenu* popup = menu.GetSubMenu(0)) {
    const DWORD position = GetMessagePos();
    popup->TrackPopupMenu(TPM_LEFTALIGN, GET_X_LPARAM(position), GET_Y_LPARAM(position), this);
  }
  menu.DestroyMenu();
}

void CFavoritesListCtrl::OnRemove() {
  const int row = GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0 && VoiceMessageBox(m_hWnd, LoadText(IDS_ASK_REMOVE_FAVORITE), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    VoicePreferences().m_favorites.Remove(row);
    DeleteItem(row);
  }
  SetFocus();
}

void CFavoritesListCtrl::OnRemoveAll() {
  if (VoiceMessageBox(m_hWnd, LoadText(IDS_ASK_REMOVE_FAVORITES), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    VoicePreferences().m_favorites.Clear();
    DeleteAllItems();
  }
  SetFocus();
}

void CFavoritesListCtrl::OnNew() {
  if (VoicePreferences().m_favorites.GetCount() < CFavoriteList::kMaxEntries) {
    OpenEditor(-1);
  } else {
    VoiceMessageBox(m_hWnd, LoadText(IDS_FAVORITES_FULL), MB_OK | MB_ICONINFORMATION);
  }
}

LRESULT CFavoritesListCtrl::OnEditorFinished(WPARAM which, LPARAM) {
  if (which != IDD_FAVORITE_EDIT || !m_pEditor) return 0;
  Fill(m_pEditor->GetResultIndex());
  CloseEditor();
  SetFocus();
  return 0;
}

void CFavoritesListCtrl::OnDestroy() {
  SendMessage(WM_CANCELMODE);
  CloseEditor();
  CTapHoldListCtrl::OnDestroy();
}

// ---- The page ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFavoritesPage, CVoiceSettingsPage)
  ON_WM_ACTIVATE()
  ON_COMMAND(ID_FAVORITE_NEW, OnNew)
END_MESSAGE_MAP()

CFavoritesPage::CFavoritesPage(CVoiceSettingsSheet* sheet) : CVoiceSettingsPage(IDD_FAVORITES_PAGE, sheet) {}

CFavoritesPage::~CFavoritesPage() {
  if (m_list.m_hWnd) m_list.DestroyWindow();
}

void CFavoritesPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_FAVORITES_LIST, m_list);
}

BOOL CFavoritesPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  m_list.SetUp();
  return TRUE;
}

BOOL CFavoritesPage::OnSetActive() {
  // Its menu bar only when no editor is open, so the base's is not used.
  if (!CPropertyPage::OnSetActive()) return FALSE;
  if (m_list.HasEditor()) {
    m_list.BringEditorToFront();
    return TRUE;
  }
  PutUp(IDM_BAR_FAVORITES, SIP_FORCEDOWN);
  return TRUE;
}

void CFavoritesPage::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CVoiceSettingsPage::OnActivate(state, other, minimized);
  m_list.SetFocus();
}

void CFavoritesPage::OnNew() { m_list.OnNew(); }
