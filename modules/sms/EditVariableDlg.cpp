#include "EditVariableDlg.h"

#include <algorithm>

#include "EditCommands.h"
#include "ReclaimActivation.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "TemplateStore.h"
#include "afx/CMenu.h"
#include "afx/DataExchange.h"
#include "win32/commctrl.h"
#include "win32/aygshell.h"
#include "win32/input.h"

namespace {

constexpr WCHAR kHandle[] = u"\u25CF";
constexpr int kHandleWidth = 20;
constexpr UINT kStartEdit = WM_APP + 1;
constexpr COLORREF kTransparent = RGB(255, 0, 255);

}  // namespace

BEGIN_MESSAGE_MAP(CValueListCtrl, CContextMenuListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

bool CValueListCtrl::CanShowContextMenu(int item) {
  return m_dialog && !m_dialog->Values().IsCalculated() && !m_dialog->Values().IsPlaceholder(item) &&
         item < m_dialog->Values().ValueCount();
}

UINT CValueListCtrl::GetContextMenuId() { return IDM_VALUE_CONTEXT; }

void CValueListCtrl::OnContextMenuCommand(UINT command, int item) {
  if (command == ID_VALUE_DELETE && m_dialog) m_dialog->DeleteRow(item);
}

void CValueListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // The handle column starts a drag; anywhere else the list acts as usual.
  if (hit.iItem >= 0 && hit.iSubItem == 1 && m_dialog && hit.iItem < m_dialog->Values().ValueCount()) {
    m_draggedRow = hit.iItem;
    SetItemState(hit.iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetCapture();
    return;
  }
  CContextMenuListCtrl::OnLButtonDown(flags, point);
}

void CValueListCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (m_draggedRow < 0) Default();
  (void)flags;
  (void)point;
}

void CValueListCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (m_draggedRow < 0) {
    Default();
    return;
  }
  const int dragged = m_draggedRow;
  m_draggedRow = -1;
  ::ReleaseCapture();
  LVHITTESTINFO hit{};
  hit.pt = point;
  SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (hit.iItem >= 0 && m_dialog) m_dialog->DragRow(dragged, hit.iItem);
}

BEGIN_MESSAGE_MAP(CEditVariableDlg, CDialog)
  ON_EN_SETFOCUS(IDC_VARIABLE_NAME, OnNameFocus)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_SELECT_ALL_DIALOG, OnEditSelectAll)
  ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND_RECLAIM()
  ON_MESSAGE(kStartEdit, OnStartEdit)
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

LRESULT CEditVariableDlg::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

CEditVariableDlg::CEditVariableDlg(const CString& name, bool isNew, bool calculated, CWnd* parent)
    : CDialog(IDD_EDIT_VARIABLE, parent),
      m_name(isNew ? CString() : name),
      m_isNew(isNew),
      m_calculated(calculated && !isNew),
      m_values(calculated && !isNew) {
  m_list.m_dialog = this;
}

CEditVariableDlg::~CEditVariableDlg() { m_list.m_dialog = nullptr; }

void CEditVariableDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_VARIABLE_HEADER, m_header);
  DDX_Control(exchange, IDC_VARIABLE_NAME, m_nameEdit);
  DDX_Control(exchange, IDC_VALUE_LIST, m_list);
}

BOOL CEditVariableDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The caption's OK is how a person saves and leaves.
  SHINITDLGINFO done{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON};
  SHInitDialog(&done);
  if (!m_commandBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_TOP) || !m_commandBar.InsertMenuBar(IDM_EDIT_BAR) || !m_commandBar.AddAdornments(0)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  FitAboveCommandBar(this, m_commandBar);
  FillValueList();
  return TRUE;
}

void CEditVariableDlg::FillValueList() {
  m_initialising = true;
  m_list.ModifyStyle(LVS_TYPEMASK | (m_calculated ? LVS_EDITLABELS : 0),
                     LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS |
                         (m_calculated ? 0 : LVS_EDITLABELS));
  m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
  if (m_checkImages.Create(16, 16, ILC_COLOR | ILC_MASK, 2, 0)) {
    for (UINT id : {IDB_UNCHECKED, IDB_CHECKED}) {
      CBitmap image;
      if (image.LoadBitmap(id)) m_checkImages.Add(&image, kTransparent);
    }
    m_list.SetImageList(&m_checkImages, LVSIL_STATE);
  }
  CRect client;
  m_list.GetClientRect(&client);
  m_list.InsertColumn(0, u"", LVCFMT_LEFT, client.Width() - kHandleWidth);
  m_list.InsertColumn(1, u"", LVCFMT_LEFT, kHandleWidth);
  if (!m_isNew) {
    m_nameEdit.SetWindowText(m_name);
    if (m_calculated) m_nameEdit.SetReadOnly(TRUE);
    const TemplateStore& store = TheSmsApp().Store();
    m_values.Load(store.VariableValues(m_name), store.VariableDefault(m_name));
  }
  ShowRows(-1);
  m_initialising = false;
  // The placeholder is edited once the dialog has shown and taken the focus.
  if (m_values.HasPlaceholder()) PostMessage(kStartEdit, static_cast<WPARAM>(m_values.ValueCount()), 0);
}

void CEditVariableDlg::ShowRows(int selected) {
  const bool wasInitialising = m_initialising;
  m_initialising = true;
  m_list.DeleteAllItems();
  for (int row = 0; row < m_values.RowCount(); ++row) {
    const bool placeholder = m_values.IsPlaceholder(row);
    m_list.InsertItem(row, placeholder ? LoadSmsString(IDS_VALUE_PLACEHOLDER) : m_values.Text(row));
    if (!placeholder) m_list.SetItemText(row, 1, kHandle);
    m_list.SetCheck(row, row == m_values.DefaultRow());
  }
  if (selected >= 0 && selected < m_list.GetItemCount()) {
    m_list.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(selected, FALSE);
  }
  m_initialising = wasInitialising;
}

BOOL CEditVariableDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != IDC_VALUE_LIST) return CDialog::OnNotify(wParam, lParam, result);
  switch (header->code) {
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (m_initialising || !(change->uChanged & LVIF_STATE) ||
          ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0) {
        break;
      }
      const bool checked = (change->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
      if (checked) {
        m_values.Check(change->iItem);
      } else {
        m_values.Uncheck(change->iItem);
      }
      // The marks follow the model: one check at most, none on the
      // placeholder.
      m_initialising = true;
      for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetCheck(row, row == m_values.DefaultRow());
      m_initialising = false;
      break;
    }
    case LVN_BEGINLABELEDITW:
      *result = m_calculated ? TRUE : FALSE;
      return TRUE;
    case LVN_ENDLABELEDITW: {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
      *result = FALSE;
      if (!info->item.pszText || m_calculated) return TRUE;
      const int row = info->item.iItem;
      const bool onPlaceholder = m_values.IsPlaceholder(row);
      const int before = m_values.ValueCount();
      // The placeholder's own words left as they were add no value.
      bool changed = false;
      if (!onPlaceholder || LoadSmsString(IDS_VALUE_PLACEHOLDER) != info->item.pszText) {
        changed = m_values.EndEdit(row, info->item.pszText);
      }
      // Nothing changed: the rows stay as shown, and the row a tap that
      // ended the edit chose stays chosen.
      if (!changed) return TRUE;
      const bool added = onPlaceholder && m_values.ValueCount() > before;
      // The list is still ending the edit: its rows change once it is done.
      PostMessage(kStartEdit, static_cast<WPARAM>(added && m_values.HasPlaceholder() ? m_values.ValueCount() : -1),
                  row);
      return TRUE;
    }
    case NM_SETFOCUS:
      m_commandBar.Show(FALSE);
      SHSipPreference(m_hWnd, SIP_UP);
      break;
    default:
      break;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CEditVariableDlg::OnStartEdit(WPARAM row, LPARAM edited) {
  const int next = static_cast<int>(row);
  ShowRows(next >= 0 ? next : std::min(static_cast<int>(edited), m_values.RowCount() - 1));
  if (next >= 0) {
    m_list.EnsureVisible(next, FALSE);
    m_list.EditLabel(next);
  }
  return 0;
}

void CEditVariableDlg::DragRow(int row, int target) {
  if (!m_values.Move(row, target)) return;
  ShowRows(target > row ? target - 1 : target);
}

void CEditVariableDlg::DeleteRow(int row) {
  if (m_values.Remove(row)) ShowRows(std::min(row, m_values.RowCount() - 1));
}

void CEditVariableDlg::OnNameFocus() {
  m_commandBar.Show(TRUE);
  SHSipPreference(m_hWnd, SIP_UP);
}

void CEditVariableDlg::OnEditCopy() { m_nameEdit.SendMessage(WM_COPY); }
void CEditVariableDlg::OnEditCut() { m_nameEdit.SendMessage(WM_CUT); }
void CEditVariableDlg::OnEditPaste() { m_nameEdit.SendMessage(WM_PASTE); }
void CEditVariableDlg::OnEditSelectAll() { SelectAllInEdit(&m_nameEdit); }
void CEditVariableDlg::OnEditDelete() { DeleteInEdit(&m_nameEdit); }

void CEditVariableDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!m_list.m_hWnd) return;
  m_list.MoveWindow(5, 65, cx - 10, cy - 73);
  const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (selected >= 0) m_list.EnsureVisible(selected, FALSE);
}

void CEditVariableDlg::OnOK() {
  if (Save()) CDialog::OnOK();
}

bool CEditVariableDlg::Save() {
  CString name;
  m_nameEdit.GetWindowText(name);
  name.Trim();
  TemplateStore& store = TheSmsApp().Store();
  const VariableSaveCheck check = CheckVariableSave(store, m_name, name, m_values);
  if (check == VariableSaveCheck::Unchanged) return true;
  if (AskSms(this, IDS_SAVE_CHANGES, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return true;
  switch (check) {
    case VariableSaveCheck::EmptyName:
      AskSms(this, IDS_VARIABLE_NAME_EMPTY, MB_OK | MB_ICONSTOP);
      return false;
    case VariableSaveCheck::InvalidName:
      AskSms(this, IDS_VARIABLE_NAME_INVALID, MB_OK | MB_ICONSTOP);
      return false;
    case VariableSaveCheck::NameTaken:
      AskSms(this, IDS_VARIABLE_EXISTS, MB_OK | MB_ICONSTOP);
      return false;
    case VariableSaveCheck::NoValues:
      AskSms(this, IDS_VARIABLE_NO_VALUES, MB_OK | MB_ICONSTOP);
      return false;
    case VariableSaveCheck::UserListFull:
      AskSms(this, IDS_USER_VARIABLES_FULL, MB_OK | MB_ICONSTOP);
      return false;
    default:
      break;
  }
  SaveVariable(store, m_name, name, m_values);
  return true;
}
