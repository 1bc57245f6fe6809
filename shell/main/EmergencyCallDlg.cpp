/*
 * Switches one page between waiting to dial and being in a call. Call() enters the call state only
 * when the library accepts the dial, and the two library events bring the page back. m_inCall
 * records the state, so that Leave() knows whether to disconnect before it clears the device
 * state.
 */
#include "EmergencyCallDlg.h"

#include "Device.h"
#include "Io.h"
#include "PhoneStateIds.h"
#include "afx/CString.h"

CEmergencyCallDlg::CEmergencyCallDlg(CPhoneStateWnd* host) : CPhoneStateDialog(IDD_EMERGENCY, IDC_EMERGENCY_CAPTION, host) {}

BOOL CEmergencyCallDlg::OnInitDialog() {
  CPhoneStateDialog::OnInitDialog();
  AttachKey(IDC_KEY_CANCEL, std::make_unique<CImageButton>(0))->SetAutoSize(2);
  AttachKey(IDC_CALL, std::make_unique<CImageButton>(0));
  DeriveItemFont(IDC_STATUS_TEXT, m_statusFont, -16, 0, CLEARTYPE_QUALITY);
  ShowTexts(IDS_TAP_CALL, IDS_CANCEL);
  return TRUE;
}

// The keys are arranged anew after the caption changes, since their widths follow their captions.
void CEmergencyCallDlg::ShowTexts(UINT statusId, UINT buttonId) {
  SetItemText(IDC_STATUS_TEXT, statusId);
  CString button;
  button.LoadString(buttonId);
  if (CImageButton* key = Key(IDC_KEY_CANCEL)) key->SetText(button);
  ArrangeKeysRightToLeft(IDC_KEY_CANCEL, IDC_CALL);
}

BOOL CEmergencyCallDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_CALL: Call(); return TRUE;
    case IDCANCEL:
    case IDC_KEY_CANCEL: Leave(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CEmergencyCallDlg::Call() {
  GSM::Result result = GSM::Phone::makeEmergencyCall();
  if (!result.isOk()) {
    GSM::Io::showErrorMessage(result);
    return;
  }
  if (CWnd* call = GetDlgItem(IDC_CALL)) call->ShowWindow(SW_HIDE);
  m_inCall = true;
  ShowTexts(IDS_EMERGENCY_CALL, IDS_DROP);
}

void CEmergencyCallDlg::eventCurrentCallsChanged() {
  // While the call at index 1 exists the event changes nothing here; before the dialog has a
  // window there are no controls to update.
  if (!m_hWnd || GSM::Phone::getCallByIndex(1) != nullptr) return;
  if (CWnd* call = GetDlgItem(IDC_CALL)) call->ShowWindow(SW_SHOW);
  m_inCall = false;
  ShowTexts(IDS_EMERGENCY_DROPPED, IDS_CANCEL);
}

void CEmergencyCallDlg::eventBusy(int) {
  if (!m_hWnd) return;
  if (CWnd* call = GetDlgItem(IDC_CALL)) call->ShowWindow(SW_SHOW);
  m_inCall = false;
  ShowTexts(IDS_EMERGENCY_BUSY, IDS_CANCEL);
}

void CEmergencyCallDlg::Leave() {
  if (m_inCall) {
    GSM::Phone::disconnect(1);
    m_inCall = false;
  }
  GSM::device.clearState();
}
