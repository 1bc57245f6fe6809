#include "SignaturePage.h"

#include "EditCommands.h"
#include "Library.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsSettings.h"
#include "TemplatesPage.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/commctrl.h"
#include "win32/aygshell.h"

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 255);

}  // namespace

BEGIN_MESSAGE_MAP(CSignaturePage, CPropertyPage)
  ON_BN_CLICKED(IDC_FIRST_NAME_LABEL, OnPickContact)
  ON_BN_CLICKED(IDC_LAST_NAME_LABEL, OnPickContact)
  ON_BN_CLICKED(IDC_PHONE_LABEL, OnPickContact)
  ON_COMMAND(ID_PHONEBOOK, OnPickContact)
  ON_EN_SETFOCUS(IDC_FIRST_NAME, OnFirstNameFocus)
  ON_EN_SETFOCUS(IDC_LAST_NAME, OnLastNameFocus)
  ON_EN_SETFOCUS(IDC_PHONE, OnPhoneFocus)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
  ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSignaturePage::CSignaturePage(CCommandBar* commandBar) : CPropertyPage(IDD_SIGNATURE_PAGE), m_commandBar(commandBar) {}

void CSignaturePage::DoDataExchange(CDataExchange* exchange) {
  CPropertyPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_PHONE_LABEL, m_phoneLabel);
  DDX_Control(exchange, IDC_LAST_NAME_LABEL, m_lastNameLabel);
  DDX_Control(exchange, IDC_FIRST_NAME_LABEL, m_firstNameLabel);
  DDX_Control(exchange, IDC_PHONE, m_phone);
  DDX_Control(exchange, IDC_LAST_NAME, m_lastName);
  DDX_Control(exchange, IDC_FIRST_NAME, m_firstName);
}

BOOL CSignaturePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FillEdits();
  const CString colon = LoadSmsString(IDS_SEPARATOR);
  m_firstNameLabel.SetWindowText(LoadSmsString(IDS_FORMAT_FIRST) + colon);
  m_lastNameLabel.SetWindowText(LoadSmsString(IDS_FORMAT_FIRST + 1) + colon);
  m_phoneLabel.SetWindowText(LoadSmsString(IDS_FORMAT_FIRST + 5) + colon);
  return TRUE;
}

void CSignaturePage::FillEdits() {
  const SmsSettings& settings = TheSmsSettings();
  m_firstName.SetWindowText(settings.senderFirstName);
  m_lastName.SetWindowText(settings.senderLastName);
  m_phone.SetWindowText(settings.senderPhone);
}

void CSignaturePage::StoreEdits() {
  if (!m_hWnd) return;
  SmsSettings& settings = TheSmsSettings();
  m_firstName.GetWindowText(settings.senderFirstName);
  m_lastName.GetWindowText(settings.senderLastName);
  m_phone.GetWindowText(settings.senderPhone);
}

BOOL CSignaturePage::OnSetActive() {
  ClearCommandBar(m_commandBar);
  if (m_commandBar && m_commandBar->m_hWnd) {
    m_commandBar->InsertMenuBar(IDM_COMPOSE_BAR);
    m_commandBar->LoadToolBar(IDR_COMPOSE_TOOLBAR);
  }
  SHSipPreference(m_hWnd, SIP_UP);
  return CPropertyPage::OnSetActive();
}

BOOL CSignaturePage::OnKillActive() {
  StoreEdits();
  return CPropertyPage::OnKillActive();
}

void CSignaturePage::OnPickContact() {
  if (GSM::isServiceAvailable(GSM::cPhoneBook)) pickContact(m_hWnd, nullptr);
}

void CSignaturePage::eventPickedContact(GSM::Contact* contact) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!contact || !m_hWnd) return;
  SmsSettings& settings = TheSmsSettings();
  settings.senderFirstName = contact->getName(2, 0, false, nullptr);
  settings.senderLastName = contact->getName(3, 0, false, nullptr);
  settings.senderPhone = contact->getName(0, 1, false, nullptr);
  FillEdits();
}

void CSignaturePage::FocusEdit(CEdit* edit) {
  m_focusedEdit = edit;
  SHSipPreference(m_hWnd, SIP_UP);
}

void CSignaturePage::OnEditCopy() {
  if (m_focusedEdit) m_focusedEdit->SendMessage(WM_COPY);
}

void CSignaturePage::OnEditCut() {
  if (m_focusedEdit) m_focusedEdit->SendMessage(WM_CUT);
}

void CSignaturePage::OnEditPaste() {
  if (m_focusedEdit) m_focusedEdit->SendMessage(WM_PASTE);
}

void CSignaturePage::OnEditSelectAll() { SelectAllInEdit(m_focusedEdit); }

void CSignaturePage::OnEditDelete() { DeleteInEdit(m_focusedEdit); }

HBRUSH CSignaturePage::OnCtlColor(CDC* dc, CWnd* window, UINT type) {
  HBRUSH brush = CPropertyPage::OnCtlColor(dc, window, type);
  const HWND handle = window ? window->m_hWnd : nullptr;
  if (handle && (handle == m_firstNameLabel.m_hWnd || handle == m_lastNameLabel.m_hWnd || handle == m_phoneLabel.m_hWnd)) {
    dc->SetTextColor(kLinkColour);
  }
  return brush;
}
