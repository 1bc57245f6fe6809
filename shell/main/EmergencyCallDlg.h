// The emergency-call page: Call dials the emergency number through the
// library; the cancel key drops a call in progress and leaves the screens.
#pragma once

#include "Phone.h"
#include "PhoneStateDialog.h"
#include "afx/Gdi.h"

class CEmergencyCallDlg : public CPhoneStateDialog, public GSM::Phone {
 public:
  explicit CEmergencyCallDlg(CPhoneStateWnd* host);

  bool InCall() const { return m_inCall; }

  void eventCurrentCallsChanged() override;
  void eventBusy(int) override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowTexts(UINT statusId, UINT buttonId);
  void Call();
  void Leave();

  bool m_inCall = false;
  CFont m_statusFont;
};
