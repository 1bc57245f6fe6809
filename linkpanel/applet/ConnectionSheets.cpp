#include "ConnectionSheets.h"

#include <algorithm>
#include <initializer_list>

#include "AppletState.h"
#include "GPRSConnection.h"
#include "GSMConnection.h"
#include "InputPanelFocus.h"
#include "SaveFailure.h"
#include "hdk/Text.h"
#include "resource.h"
#include "win32/aygshell.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"
#include "win32/strings.h"

namespace linkpanel {
namespace {

std::u16string itemText(CWnd* page, UINT id) {
  CString text;
  page->GetDlgItemText(id, text);
  return std::u16string(static_cast<LPCWSTR>(text));
}

void showMessage(HWND owner, UINT textId, UINT icon, const CString* formatted = nullptr) {
  CString text, caption;
  if (formatted) text = *formatted;
  else text.LoadString(textId);
  caption.LoadString(IDS_APPLET_NAME);
  MessageBoxW(owner, text, caption, MB_OK | icon);
}

}  // namespace

NamePropPage::NamePropPage(UINT templateId, UINT nameControl, Connection* connection)
    : CPropertyPage(templateId), connection_(connection), nameControl_(nameControl) {}

BOOL NamePropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The connection's sheet comes in front of the settings sheet it opened
  // from, whichever of the two the platform activated last.
  if (CWnd* sheet = GetParent()) sheet->SetForegroundWindow();
  // The title bar's OK ends the sheet and saves the connection.
  SHINITDLGINFO fullScreen{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&fullScreen);
  SendDlgItemMessageW(m_hWnd, nameControl_, EM_LIMITTEXT, RAS_MaxEntryName, 0);
  Refresh();
  return TRUE;
}

void NamePropPage::showTitle() { SetDlgItemText(IDC_PAGE_TITLE, connection_->GetName().c_str()); }

void NamePropPage::Refresh() {
  SetDlgItemText(nameControl_, connection_->GetName().c_str());
  RefreshFields();
}

void NamePropPage::Apply() {
  // A refused name comes back alone: refreshing every field here would
  // throw away what the user typed into the others before they are applied.
  const std::u16string wanted = itemText(this, nameControl_);
  // A rename can fail after the phone book took the new name (its index
  // record could not be written): the name did change then, and the next
  // save takes the index, so only a name that stayed as it was is refused.
  if (!connection_->SetName(wanted) && connection_->GetName() != wanted) {
    SetDlgItemText(nameControl_, connection_->GetName().c_str());
    showMessage(m_hWnd, IDS_NAME_REFUSED, MB_ICONSTOP);
  }
  ApplyFields();
  showTitle();
}

BOOL NamePropPage::OnSetActive() {
  showTitle();
  return CPropertyPage::OnSetActive();
}

BOOL NamePropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Leaving an edit applies the page, the name with it, so the title shows a
  // new name at once.
  if (followEditFocus(m_hWnd, wParam)) Apply();
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL NamePropPage::OnKillActive() {
  Apply();
  return CPropertyPage::OnKillActive();
}

void NamePropPage::OnOK() {
  Apply();
  CPropertyPage::OnOK();
}

APNPropPage::APNPropPage(GPRSConnection* connection) : NamePropPage(IDD_APN, IDC_CONNECTION_NAME, connection), gprs_(connection) {}

BOOL APNPropPage::OnInitDialog() {
  labels_.title(this, IDC_PAGE_TITLE, kConnectionNameStyle);
  labels_.caption(this, IDC_NAME_CAPTION);
  labels_.caption(this, IDC_APN_CAPTION);
  SendDlgItemMessageW(m_hWnd, IDC_APN, EM_LIMITTEXT, 99, 0);
  return NamePropPage::OnInitDialog();
}

void APNPropPage::RefreshFields() { SetDlgItemText(IDC_APN, gprs_->GetApn().c_str()); }
void APNPropPage::ApplyFields() {
  const std::u16string apn = itemText(this, IDC_APN);
  // The multiplexer driver puts the APN into a quoted AT argument and dials
  // nothing else than printable ASCII without quotes: an APN it would refuse
  // is refused here, where the user can still mend it.
  const bool dialable = std::all_of(apn.begin(), apn.end(), [](char16_t c) { return c >= 0x20 && c <= 0x7E && c != u'"'; });
  if (dialable) {
    gprs_->SetApn(apn);
    return;
  }
  SetDlgItemText(IDC_APN, gprs_->GetApn().c_str());
  showMessage(m_hWnd, IDS_APN_REFUSED, MB_ICONSTOP);
}

PhoneNumberPropPage::PhoneNumberPropPage(GSMConnection* connection)
    : NamePropPage(IDD_PHONE_NUMBER, IDC_NAME, connection), gsm_(connection) {}

BOOL PhoneNumberPropPage::OnInitDialog() {
  labels_.title(this, IDC_PAGE_TITLE);
  for (UINT caption : {IDC_NAME_CAPTION, IDC_COUNTRY_CAPTION, IDC_AREA_CAPTION, IDC_NUMBER_CAPTION}) {
    labels_.caption(this, caption);
  }
  SendDlgItemMessageW(m_hWnd, IDC_COUNTRY_CODE, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageW(m_hWnd, IDC_AREA_CODE, EM_LIMITTEXT, RAS_MaxAreaCode, 0);
  SendDlgItemMessageW(m_hWnd, IDC_PHONE_NUMBER, EM_LIMITTEXT, RAS_MaxPhoneNumber, 0);
  return NamePropPage::OnInitDialog();
}

void PhoneNumberPropPage::RefreshFields() {
  SetDlgItemText(IDC_COUNTRY_CODE, gsm_->GetCountryCode().c_str());
  SetDlgItemText(IDC_AREA_CODE, gsm_->GetAreaCode().c_str());
  SetDlgItemText(IDC_PHONE_NUMBER, gsm_->GetPhoneNumber().c_str());
}

void PhoneNumberPropPage::ApplyFields() {
  gsm_->SetCountryCode(itemText(this, IDC_COUNTRY_CODE));
  gsm_->SetAreaCode(itemText(this, IDC_AREA_CODE));
  gsm_->SetPhoneNumber(itemText(this, IDC_PHONE_NUMBER));
}

BEGIN_MESSAGE_MAP(ConnectionPropSheet, CPropertySheet)
  ON_WM_ACTIVATE()
  ON_MESSAGE(kHelpRequest, OnHelpRequest)
END_MESSAGE_MAP()

ConnectionPropSheet::ConnectionPropSheet(Connection* connection, CWnd* parent)
    : CPropertySheet(IDS_APPLET_NAME, parent), connection_(connection), parent_(parent) {
  m_psh.dwFlags |= PSH_USECALLBACK;
  m_psh.pfnCallback = SheetCallback;
}

int ConnectionPropSheet::SheetCallback(HWND window, UINT message, LPARAM parameter) {
  if (message == PSCB_INITIALIZED) {
    if (auto* sheet = dynamic_cast<ConnectionPropSheet*>(CWnd::FromHandlePermanent(window))) {
      if (sheet->commandBar_.CreateEx(sheet)) {
        sheet->commandBar_.InsertMenuBar(IDM_CONNECTION_EDIT);
        sheet->commandBar_.LoadToolBar(IDR_CONNECTION_TOOLBAR);
      }
    }
  }
  return CPropertySheet::PropSheetCallback(window, message, parameter);
}

bool ConnectionPropSheet::connectionsPanelClosed() {
  while (FindWindowW(u"CPL_NCCon", nullptr)) {
    CString text, caption;
    text.LoadString(IDS_CONNECTIONS_OPEN);
    caption.LoadString(IDS_APPLET_NAME);
    if (MessageBoxW(m_hWnd, text, caption, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return false;
  }
  return true;
}

BOOL ConnectionPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE: {
      static constexpr UINT kEdits[] = {WM_CUT, WM_COPY, WM_PASTE};
      if (HWND focus = ::GetFocus()) ::SendMessageW(focus, kEdits[LOWORD(wParam) - ID_EDIT_CUT], 0, 0);
      return TRUE;
    }
    case ID_DELETE_THIS_CONNECTION: {
      CString text, caption;
      text.LoadString(IDS_DELETE_QUESTION);
      caption.LoadString(IDS_APPLET_NAME);
      if (MessageBoxW(m_hWnd, text, caption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES || !connectionsPanelClosed()) {
        return TRUE;
      }
      delete_ = true;
      SendMessage(WM_COMMAND, IDOK);
      return TRUE;
    }
    case IDOK:
      // A delete has passed the check already.
      if (!delete_ && !connectionsPanelClosed()) return TRUE;
      break;
    default:
      break;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

void ConnectionPropSheet::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CPropertySheet::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) appletState().lastSheetWindow = m_hWnd;
}

LRESULT ConnectionPropSheet::OnHelpRequest(WPARAM, LPARAM) {
  openAppletHelp();
  return TRUE;
}

void showInternalError(HWND owner, DWORD code) {
  CString format;
  format.LoadString(IDS_INTERNAL_ERROR);
  WCHAR text[64] = {};
  wsprintfW(text, format, static_cast<int>(code));
  CString formatted(text);
  showMessage(owner, IDS_INTERNAL_ERROR, MB_ICONSTOP, &formatted);
}

void ConnectionPropSheet::Run() {
  const HWND owner = parent_ ? parent_->m_hWnd : nullptr;
  DoModal();
  if (delete_) {
    if (!connection_->Delete()) showMessage(owner, IDS_NOT_DELETED, MB_ICONSTOP);
    return;
  }
  // Saved after every close, so a new connection gets its number and values
  // even when nothing was changed.
  if (!connection_->Save()) ShowSaveFailure(owner);
}

GPRSConnectionPropSheet::GPRSConnectionPropSheet(GPRSConnection* connection, CWnd* parent)
    : ConnectionPropSheet(connection, parent),
      apn_(connection),
      tcpip_(IDD_GPRS_TCPIP, connection),
      nameServer_(connection),
      qos_(connection) {
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&apn_, &tcpip_, &nameServer_, &qos_}) AddPage(page);
}

void GPRSConnectionPropSheet::ShowSaveFailure(HWND owner) {
  DWORD code = 0;
  const UINT message = gprsSaveFailureMessage(GetLastError(), code);
  if (message == IDS_INTERNAL_ERROR) showInternalError(owner, code);
  else showMessage(owner, message, MB_ICONSTOP);
}

GSMConnectionPropSheet::GSMConnectionPropSheet(GSMConnection* connection, CWnd* parent)
    : ConnectionPropSheet(connection, parent), phoneNumber_(connection), tcpip_(connection), nameServer_(connection) {
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&phoneNumber_, &tcpip_, &nameServer_}) AddPage(page);
}

// Whatever the phone book answered, a GSM connection's failed save says so.
void GSMConnectionPropSheet::ShowSaveFailure(HWND owner) { showMessage(owner, IDS_NOT_SAVED, MB_ICONSTOP); }

void runConnectionSheet(Connection* connection, CWnd* parent) {
  if (connection->GetKind() == kGprsKind) {
    GPRSConnectionPropSheet(static_cast<GPRSConnection*>(connection), parent).Run();
  } else {
    GSMConnectionPropSheet(static_cast<GSMConnection*>(connection), parent).Run();
  }
}

}  // namespace linkpanel
