// SIM PIN and PUK entry on the keypad: the code, and in PUK mode the new PIN
// with its confirmation.
#pragma once

#include "PhoneStateDialog.h"

class CPinDlg : public CPhoneStateDialog {
 public:
  // Mode: device status 13 (SIM PIN) or 14 (SIM PUK).
  CPinDlg(CPhoneStateWnd* host, int mode);

  void SetMode(int mode);
  int Mode() const { return m_mode; }
  void FocusCode();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Submit();
  void Cancel();

  int m_mode;
};
