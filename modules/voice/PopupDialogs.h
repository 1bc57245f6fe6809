// The phone window's two small pop-ups: "Keyboard is locked." and the USSD
// request's "Working..." with its Cancel.
#pragma once

#include "CTimedPopupDialog.h"

class CKeyboardLockedDialog : public CTimedPopupDialog {
 public:
  CKeyboardLockedDialog() : CTimedPopupDialog(nullptr) {}
  // With the Unlock button the pop-up stays four times as long; every close
  // posts WM_APP (2141, unlock pressed) to `notify`.
  bool Show(UINT templateId, UINT milliseconds, bool withUnlock, CWnd* notify);

  void OnCancel() override;

 protected:
  void OnUnlock();
  LRESULT OnSettingChangeMessage(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pNotify = nullptr;
  bool m_unlockPressed = false;
};

class CUssdWorkingDialog : public CTimedPopupDialog {
 public:
  CUssdWorkingDialog() : CTimedPopupDialog(nullptr) {}
  BOOL OnInitDialog() override;
  bool IsShown() const;

 protected:
  void OnCancelRequest();
  LRESULT OnSettingChangeMessage(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()
};
