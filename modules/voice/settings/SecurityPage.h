// The Security page: the SIM PIN, PIN2 and call-barring passwords, changed
// with the old and the new password, and the PIN lock enabled or disabled,
// through the library's security service; the outcomes come back as its
// events.
#pragma once

#include "CFontLabels.h"
#include "SecurityEventHandler.h"
#include "SettingsPages.h"

class CSecurityPage : public CVoiceSettingsPage, public GSM::SecurityEventHandler {
 public:
  explicit CSecurityPage(CVoiceSettingsSheet* sheet);
  BOOL OnSetActive() override;

  // The facility an entry of the list shows and changes.
  static GSM::Security::Facility FacilityOf(int entry);

  void eventStatusChanged(GSM::Security::Facility facility) override;
  void eventStatusFailure(GSM::Security::Facility facility, const GSM::Result& result) override;
  void eventPasswordChanged(GSM::Security::Facility facility) override;
  void eventPasswordFailure(GSM::Security::Facility facility, const GSM::Result& result) override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnSelectionChanged();
  void OnPasswordChanged();
  void OnAccept();
  void OnDisable();
  DECLARE_MESSAGE_MAP()

 private:
  void Update();
  void ApplyEnableRule();
  void EmptyEdits();
  void EnableChoice(bool enable);
  void ClearForRetry();
  bool Requested(const GSM::Result& result);
  void RequestStatus(GSM::Security::Facility facility, GSM::Security::Status status);
  bool EndRequest();
  bool Matches(GSM::Security::Facility facility) const;
  void ShowChangeControls(bool newAndConfirm, bool disable, bool disabledNote);

  CComboBox m_list;
  CEdit m_old, m_new, m_confirm;
  CButton m_accept, m_disable;
  CFontLabel m_passwordLabel, m_oldLabel, m_newLabel, m_confirmLabel;
  CSmallFontLabel m_changed, m_disabledNote;
  bool m_justEnabled = false;
  bool m_requestPending = false;
};
