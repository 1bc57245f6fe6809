// The settings pages that edit the GSM library's main preferences and the
// radio band, and the base every page of the voice settings shares.
#pragma once

#include "CFontLabels.h"
#include "Device.h"
#include "Phone.h"
#include "Preferences.h"
#include "afx/CPropertySheet.h"
#include "afx/CommonControls.h"
#include "afx/Controls.h"
#include "afx/Gdi.h"
#include "win32/aygshell.h"

class CVoiceSettingsSheet;

// Selects the edit's whole text and scrolls the caret into view.
void SelectAllText(CEdit& edit);

class CVoiceSettingsPage : public CPropertyPage {
 public:
  // `menuBarId` (0: none) and `inputPanel` are put up each time the page
  // becomes active.
  CVoiceSettingsPage(UINT templateId, CVoiceSettingsSheet* sheet, UINT menuBarId = 0, int inputPanel = SIP_FORCEDOWN)
      : CPropertyPage(templateId), m_pSheet(sheet), m_menuBarId(menuBarId), m_inputPanel(inputPanel) {}
  BOOL OnSetActive() override;

 protected:
  // The page's menu bar (0: none) and the input panel's preference
  // (SIP_UP or SIP_FORCEDOWN) for `window` (null: the sheet's window).
  void PutUp(UINT menuBarId, int inputPanel, HWND window = nullptr);
  // Writes the page's settings back: when its window goes, and for some
  // pages when they are left.
  virtual void Store() {}
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CVoiceSettingsSheet* m_pSheet;

 private:
  UINT m_menuBarId;
  int m_inputPanel;
};

class CRingerPage : public CVoiceSettingsPage {
 public:
  explicit CRingerPage(CVoiceSettingsSheet* sheet);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void Store() override;
  void OnSoundChanged();
  void OnPrimaryChanged();
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  DECLARE_MESSAGE_MAP()

 private:
  void Refill();
  void FillSecondary(int primary, int selected);
  void ApplyPrimaryRule();
  void PlaySelectedSound(DWORD flags);

  CComboBox m_sounds, m_primary, m_secondary;
  CButton m_ringOnce;
  CSliderCtrl m_volume, m_vibration;
  CBoldFontLabel m_ringerTitle, m_indicationTitle, m_batteryTitle;
  CFontLabel m_soundLabel, m_volumeLabel, m_primaryLabel, m_secondaryLabel, m_vibrationLabel;
  CSmallFontLabel m_shortLabel, m_longLabel;
};

class CAutoredialPage : public CVoiceSettingsPage {
 public:
  explicit CAutoredialPage(CVoiceSettingsSheet* sheet);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void Store() override;
  void OnAutoredialClicked();
  void OnRetriesChanged();
  void OnRetriesLeft();
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyEnableRule();
  void WriteRetries();

  CButton m_autoredial;
  CEdit m_retriesEdit;
  CSpinButtonCtrl m_spin;
  CComboBox m_delay;
  CFontLabel m_retriesLabel, m_delayLabel;
  CSmallFontLabel m_note;
  CFont m_checkFont;
  int m_retries = 1;
  bool m_writing = false;
};

class CVoicemailPage : public CVoiceSettingsPage, public GSM::Preferences {
 public:
  explicit CVoicemailPage(CVoiceSettingsSheet* sheet);
  BOOL OnSetActive() override;
  void eventMainPreferencesChanged() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void Store() override;
  void OnClear();
  void OnSelectAll();
  DECLARE_MESSAGE_MAP()

 private:
  CEdit m_mailbox;
  CFontLabel m_label;
  CSmallFontLabel m_note;
};

class CDialingPage : public CVoiceSettingsPage {
 public:
  explicit CDialingPage(CVoiceSettingsSheet* sheet);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void Store() override;

 private:
  CButton m_anonymous;
  CSmallFontLabel m_note;
};

class CFrequenciesPage : public CVoiceSettingsPage, public GSM::DeviceEventHandler, public GSM::Phone {
 public:
  explicit CFrequenciesPage(CVoiceSettingsSheet* sheet);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void eventBandModeChanged() override;
  void eventBandModeFailure(const GSM::Result& result) override;
  void eventDataConnectionChanged(bool up) override;
  void eventCurrentCallsChanged() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void Store() override;

 private:
  void ApplyEnableRule();
  void ShowRadios(int value);

  CBoldFontLabel m_title;
  CSmallFontLabel m_note;
  int m_radio = -1;
  int m_remembered = -1;
};
