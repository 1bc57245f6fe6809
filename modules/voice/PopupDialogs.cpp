#include "PopupDialogs.h"

#include "SupplementaryServices.h"
#include "VoiceApp.h"
#include "VoiceIds.h"

BEGIN_MESSAGE_MAP(CKeyboardLockedDialog, CTimedPopupDialog)
  ON_COMMAND(IDC_UNLOCK, OnUnlock)
  ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMessage)
END_MESSAGE_MAP()

bool CKeyboardLockedDialog::Show(UINT templateId, UINT milliseconds, bool withUnlock, CWnd* notify) {
  if (withUnlock) milliseconds *= 4;
  if (!ShowTimed(templateId, milliseconds, nullptr)) return false;
  m_pNotify = notify;
  m_unlockPressed = false;
  if (CWnd* unlock = GetDlgItem(IDC_UNLOCK)) unlock->ShowWindow(withUnlock ? SW_SHOW : SW_HIDE);
  return true;
}

void CKeyboardLockedDialog::OnUnlock() {
  m_unlockPressed = true;
  OnCancel();
}

void CKeyboardLockedDialog::OnCancel() {
  const bool wasShown = m_hWnd && IsWindowVisible();
  CTimedPopupDialog::OnCancel();
  if (wasShown && m_pNotify && m_pNotify->m_hWnd) {
    m_pNotify->PostMessage(WM_APP, IDD_KEYBOARD_LOCKED, m_unlockPressed ? 1 : 0);
  }
}

BEGIN_MESSAGE_MAP(CUssdWorkingDialog, CTimedPopupDialog)
  ON_COMMAND(IDC_UNLOCK, OnCancelRequest)
  ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMessage)
END_MESSAGE_MAP()

BOOL CUssdWorkingDialog::OnInitDialog() {
  CTimedPopupDialog::OnInitDialog();
  SetDlgItemText(IDC_USSD_TEXT, LoadText(IDS_WORKING));
  return TRUE;
}

bool CUssdWorkingDialog::IsShown() const { return m_hWnd && IsWindowVisible(); }

void CUssdWorkingDialog::OnCancelRequest() {
  if (GSM::SupplementaryServices::getUssdStatus() == GSM::SupplementaryServices::cWaitingForNetwork) {
    GSM::SupplementaryServices::cancelUssd();
  }
  OnCancel();
}
