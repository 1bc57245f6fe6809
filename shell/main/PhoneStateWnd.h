// The full-screen host that covers the screen while the phone part of the
// jacket is not ready for use: it shows the PIN/PUK entry, the start-up status
// page or the emergency-call page, chosen by the device status.
#pragma once

#include "afx/CWnd.h"

class CPinDlg;
class CStartupStatusDlg;
class CEmergencyCallDlg;

class CPhoneStateWnd : public CWnd {
 public:
  CPhoneStateWnd();
  ~CPhoneStateWnd() override;

  // 13 (SIM PIN) and 14 (SIM PUK) show the PIN dialog, any other status the
  // start-up status page; an emergency page, when shown, stays.
  void SetStatus(int status);
  // The SOS button of either dialog.
  void ShowEmergency();

  CPinDlg* PinDialog() const { return m_pin; }
  CStartupStatusDlg* StatusDialog() const { return m_status; }
  CEmergencyCallDlg* EmergencyDialog() const { return m_emergency; }

 protected:
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSetFocus(CWnd* previous);
  DECLARE_MESSAGE_MAP()

 private:
  void DestroyPin();
  void DestroyStatus();

  CPinDlg* m_pin = nullptr;
  CStartupStatusDlg* m_status = nullptr;
  CEmergencyCallDlg* m_emergency = nullptr;
};
