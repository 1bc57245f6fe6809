#include "IncomingCallDialog.h"

#include "CallShared.h"
#include "Device.h"
#include "LayoutHelpers.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"

namespace {
constexpr UINT kCloseMessage = WM_APP + 4;
}

BEGIN_MESSAGE_MAP(CIncomingCallDialog, CDialog)
  ON_COMMAND(IDC_ANSWER, OnAnswer)
  ON_COMMAND(IDC_REJECT, OnReject)
  ON_MESSAGE(WM_APP, OnStoppedRinging)
  ON_MESSAGE(kCloseMessage, OnClose)
  ON_WM_CHAR()
END_MESSAGE_MAP()

CIncomingCallDialog::CIncomingCallDialog(GSM::Call::Id id)
    : CDialog(IDD_INCOMING_CALL, nullptr), m_id(id), m_picture(IDP_CALL) {
  // The caption "call" in the banner's corner, in the size of the dialog's
  // other headings.
  m_picture.SetFontSize(100);
  m_picture.SetTextPos(6, 6);
  HWND foreground = ::GetForegroundWindow();
  m_previousForeground = foreground;
}

CIncomingCallDialog* CIncomingCallDialog::Open(GSM::Call::Id id) {
  auto* dialog = new CIncomingCallDialog(id);
  // A dialog that could not be made has deleted itself already (its
  // PostNcDestroy), as every failed creation ends in it.
  if (!dialog->Create(IDD_INCOMING_CALL, nullptr)) return nullptr;
  dialog->ShowWindow(SW_SHOW);
  dialog->SetForegroundWindow();
  return dialog;
}

void CIncomingCallDialog::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, IDC_CALL_PICTURE, m_picture);
  DDX_Control(exchange, IDC_CALLER_NAME, m_name);
  DDX_Control(exchange, IDC_CALLER_NUMBER, m_number);
  DDX_Control(exchange, IDC_FROM_LABEL, m_fromLabel);
  DDX_Control(exchange, IDC_NOTE_LABEL, m_noteLabel);
  DDX_Control(exchange, IDC_GPRS_NOTE, m_gprsNote);
  DDX_Control(exchange, IDC_ANSWER, m_answer);
  DDX_Control(exchange, IDC_REJECT, m_reject);
}

BOOL CIncomingCallDialog::OnInitDialog() {
  SHSipPreference(m_hWnd, SIP_FORCEDOWN);
  CDialog::OnInitDialog();
  SHINITDLGINFO init{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&init);
  m_pCall = GSM::Phone::getCall(m_id);
  // Every current call index is looked at, the seventh too.
  for (int index = 1; index <= 7 && m_pCall; ++index) {
    if (GSM::Phone::getCallByIndex(index) == m_pCall) {
      m_callIndex = index;
      break;
    }
  }
  CString caller;
  if (m_pCall) {
    if (LPCWSTR text = m_pCall->getContact()->getName(4, 1, true, nullptr)) caller = text;
  }
  if (caller.IsEmpty()) caller = GetCallerIdText(m_pCall);
  m_name.SetWindowText(caller);
  LayOut(false);
  ArrangeLeftToRight(&m_answer, &m_reject);
  if (!GSM::device.isGprsConnectionActive()) {
    m_noteLabel.ShowWindow(SW_HIDE);
    m_gprsNote.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void CIncomingCallDialog::LayOut(bool showNumber) {
  AlignControlEdges(4, true, &m_name, &m_number, &m_gprsNote);
  if (showNumber) {
    m_number.ShowWindow(SW_SHOW);
    StackControls(0, &m_name, &m_number);
    StackControls(12, &m_number, &m_gprsNote);
  } else {
    m_number.ShowWindow(SW_HIDE);
    StackControls(12, &m_name, &m_gprsNote);
  }
  AlignTextBaseline(&m_fromLabel, &m_name);
  AlignTextBaseline(&m_noteLabel, &m_gprsNote);
}

// The window goes from a message of its own: the button whose click asked
// for it is still at work when the click is handled.
void CIncomingCallDialog::CloseLater(bool showPhone) {
  ShowWindow(SW_HIDE);
  PostMessage(kCloseMessage, showPhone ? 1 : 0);
}

LRESULT CIncomingCallDialog::OnClose(WPARAM showPhone, LPARAM) {
  CloseCallNotification(showPhone != 0);
  return 0;
}

void CIncomingCallDialog::OnAnswer() {
  if (m_callIndex > 0) GSM::Phone::activate(m_callIndex);
  CloseLater(true);
}

void CIncomingCallDialog::OnOK() { OnAnswer(); }

void CIncomingCallDialog::OnReject() {
  if (m_previousForeground && ::IsWindow(m_previousForeground)) ::SetForegroundWindow(m_previousForeground);
  if (m_callIndex > 0) GSM::Phone::disconnect(m_callIndex);
  CloseLater(false);
}

void CIncomingCallDialog::OnChar(UINT ch, UINT repeat, UINT flags) { CDialog::OnChar(ch, repeat, flags); }

void CIncomingCallDialog::eventCurrentCallsChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (HasCallInState(GSM::Call::cIncoming)) {
    SetForegroundWindow();
  } else {
    PostMessage(WM_APP);
  }
}

LRESULT CIncomingCallDialog::OnStoppedRinging(WPARAM, LPARAM) {
  const bool active = HasCallInState(GSM::Call::cActive);
  if (!active && m_previousForeground && ::IsWindow(m_previousForeground)) ::SetForegroundWindow(m_previousForeground);
  CloseCallNotification(active);
  return 0;
}

void CIncomingCallDialog::eventPhoneBookLookupFinished(GSM::Call::Id id) {
  if (!m_hWnd || !m_pCall || !(id == m_id)) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  GSM::Contact* contact = m_pCall->getContact();
  m_name.SetWindowText(ContactName(contact, 0));
  m_number.SetWindowText(ContactNumber(contact));
  LayOut(true);
}
