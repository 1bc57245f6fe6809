#include "EditTemplateDlg.h"

#include <algorithm>

#include "EditCommands.h"
#include "FieldText.h"
#include "ReclaimActivation.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "TemplateStore.h"
#include "afx/DataExchange.h"
#include "win32/commctrl.h"
#include "win32/aygshell.h"

namespace {

constexpr int kBodyTop = 79;
constexpr int kBodyHeightLess = 78;

}  // namespace

BEGIN_MESSAGE_MAP(CEditTemplateDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_VARIABLE_COMBO, OnVariableSelected)
  ON_EN_SETFOCUS(IDC_TEMPLATE_NAME, OnNameFocus)
  ON_EN_SETFOCUS(IDC_TEMPLATE_BODY, OnBodyFocus)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_SELECT_ALL_DIALOG, OnEditSelectAll)
  ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

LRESULT CEditTemplateDlg::OnHelp(WPARAM, LPARAM) { return ShowSmsHelp(); }

CEditTemplateDlg::CEditTemplateDlg(const CString& name, bool isNew, CWnd* parent)
    : CDialog(IDD_EDIT_TEMPLATE, parent), m_name(isNew ? CString() : name), m_isNew(isNew) {}

void CEditTemplateDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_TEMPLATE_HEADER, m_header);
  DDX_Control(exchange, IDC_TEMPLATE_NAME, m_nameEdit);
  DDX_Control(exchange, IDC_TEMPLATE_BODY, m_bodyEdit);
  DDX_Control(exchange, IDC_VARIABLE_COMBO, m_variables);
}

BOOL CEditTemplateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The caption's OK is how a person saves and leaves.
  SHINITDLGINFO done{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON};
  SHInitDialog(&done);
  // The body editor serves this dialog, not a compose window.
  ComposeEditingFlag = false;
  if (!m_commandBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_TOP) || !m_commandBar.InsertMenuBar(IDM_EDIT_BAR) || !m_commandBar.AddAdornments(0)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  FitAboveCommandBar(this, m_commandBar);
  // The lists read names up to this length; a longer one could not be
  // found again.
  m_nameEdit.LimitText(TemplateStore::kMaxTemplateName);
  if (!m_isNew) {
    m_nameEdit.SetWindowText(m_name);
    m_bodyEdit.InsertTemplate(m_name);
  }
  const TemplateStore& store = TheSmsApp().Store();
  m_comboText = LoadSmsString(IDS_INSERT_VARIABLE);
  if (store.SectionExists(TemplateStore::kVariables)) {
    for (const CString& name : store.SubsectionNames(TemplateStore::kVariables)) m_variables.AddString(name);
  }
  // The list offers choices only: its first line says what it is for.
  m_variables.InsertString(0, m_comboText);
  m_variables.SetCurSel(0);
  m_nameEdit.GetWindowText(m_initialName);
  m_bodyEdit.GetWindowText(m_initialBody);
  return TRUE;
}

void CEditTemplateDlg::OnVariableSelected() {
  const int index = m_variables.GetCurSel();
  CString name;
  if (index > 0) m_variables.GetLBText(index, name);
  m_variables.SetCurSel(0);
  if (name.IsEmpty()) return;
  const CString defaultValue = TheSmsApp().Store().VariableDefault(name);
  DWORD start = 0, end = 0;
  m_bodyEdit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  CString body;
  m_bodyEdit.GetWindowText(body);
  const CString inserted = IsCalculatedVariable(name)
                               ? u"[" + name + LoadSmsString(IDS_SEPARATOR) + defaultValue + u"]"
                               : u"<" + defaultValue + u">";
  const int at = std::min(static_cast<int>(start), body.GetLength());
  m_bodyEdit.SetWindowText(body.Left(at) + inserted + body.Mid(at));
  const int caret = at + inserted.GetLength();
  m_bodyEdit.SendMessage(EM_SETSEL, caret, caret);
}

void CEditTemplateDlg::OnNameFocus() {
  m_focusedEdit = &m_nameEdit;
  SHSipPreference(m_hWnd, SIP_UP);
}

void CEditTemplateDlg::OnBodyFocus() {
  m_focusedEdit = &m_bodyEdit;
  SHSipPreference(m_hWnd, SIP_UP);
}

void CEditTemplateDlg::OnEditCopy() {
  if (m_focusedEdit) m_focusedEdit->SendMessage(WM_COPY);
}

void CEditTemplateDlg::OnEditCut() {
  if (m_focusedEdit) m_focusedEdit->SendMessage(WM_CUT);
}

void CEditTemplateDlg::OnEditPaste() {
  if (m_focusedEdit) m_focusedEdit->SendMessage(WM_PASTE);
}

void CEditTemplateDlg::OnEditSelectAll() { SelectAllInEdit(m_focusedEdit); }

void CEditTemplateDlg::OnEditDelete() { DeleteInEdit(m_focusedEdit); }

void CEditTemplateDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_bodyEdit.m_hWnd) m_bodyEdit.MoveWindow(0, kBodyTop, cx, cy - kBodyHeightLess);
}

void CEditTemplateDlg::OnOK() {
  m_saving = true;
  const bool saved = Save();
  m_saving = false;
  if (saved) CDialog::OnOK();
}

BOOL CEditTemplateDlg::OnEraseBkgnd(CDC* dc) {
  if (!m_saving) ReclaimActivation(*this);
  return CDialog::OnEraseBkgnd(dc);
}

bool CEditTemplateDlg::Save() {
  CString name, body;
  m_nameEdit.GetWindowText(name);
  m_bodyEdit.GetWindowText(body);
  if (name == m_initialName && body == m_initialBody) return true;
  if (AskSms(this, IDS_SAVE_CHANGES, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return true;
  if (name.IsEmpty()) {
    AskSms(this, IDS_TEMPLATE_NAME_EMPTY, MB_OK | MB_ICONSTOP);
    return false;
  }
  if (body.IsEmpty()) {
    AskSms(this, IDS_TEMPLATE_BODY_EMPTY, MB_OK | MB_ICONSTOP);
    return false;
  }
  const CString stored = StoreTemplateBody(body, [this](const CString& key) { return m_bodyEdit.FindVariable(key); });
  TemplateStore& store = TheSmsApp().Store();
  const bool renamed = !m_isNew && name != m_name;
  // Another template of the new name is replaced only when the user says so.
  if ((m_isNew || renamed) && name.CompareNoCase(m_name) != 0 && !store.TemplateBody(name).IsEmpty() &&
      AskSms(this, IDS_TEMPLATE_EXISTS, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return false;
  }
  if (renamed) store.DeleteEntry(TemplateStore::kTemplates, m_name);
  store.WriteTemplate(name, stored);
  return true;
}
