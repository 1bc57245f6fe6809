// The SMS options: a modal sheet with a command bar of its own that its
// pages fill when they become active, and the Sending and Receiving pages.
// Pages pass their values on when they are left or at the sheet's OK; the
// module's record and the preferences file are written once, when the
// sheet's window goes.
#pragma once

#include <memory>
#include <vector>

#include "CFontLabels.h"
#include "CPs0.h"
#include "Device.h"
#include "Preferences.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"

class CSmsOptionsSheet : public CPs0 {
 public:
  explicit CSmsOptionsSheet(CWnd* parent);
  ~CSmsOptionsSheet() override;
  INT_PTR DoModal() override;
  CCommandBar* GetCommandBar() { return &m_commandBar; }

 protected:
  void OnDestroy();
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  static int OptionsCallback(HWND window, UINT message, LPARAM parameter);

  CCommandBar m_commandBar;
  std::vector<std::unique_ptr<CPropertyPage>> m_ownedPages;
};

// Empties the sheet's command bar and, unless 0, puts the menu bar in it.
void FillOptionsCommandBar(CCommandBar* bar, UINT menuBarId);

class CReceivingPage : public CPropertyPage {
 public:
  explicit CReceivingPage(CCommandBar* commandBar);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnPlaySound();
  void OnSoundChosen();
  void OnFactorySettings();
  DECLARE_MESSAGE_MAP()

 private:
  CCommandBar* m_commandBar;
  CSmallFontLabel m_soundLabel;
  CButton m_playSound;
  CComboBox m_sound;
};

class CSendingPage : public CPropertyPage, public GSM::Preferences, public GSM::DeviceEventHandler {
 public:
  explicit CSendingPage(CCommandBar* commandBar);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void eventMainPreferencesChanged() override;
  void eventSmsServiceChanged() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnServiceCentres();
  void OnFactorySettings();
  DECLARE_MESSAGE_MAP()

 private:
  // What a person can choose on the page.
  struct Choices {
    bool showProgress = false;
    bool roaming = false;
    bool sameCentre = false;
    bool statusReport = false;
    bool preferGprs = false;
    int validity = -1;
    int centre = -1;
  };

  void FillControls();
  void FillPreferGprs();
  void FillValidity();
  void FillServiceCentres();
  Choices Shown() const;
  // After a refill: puts back each choice that `shown` holds and `filled`
  // (the page's previous fill) did not, a choice not yet stored.
  void KeepChoices(const Choices& filled, const Choices& shown);

  CCommandBar* m_commandBar;
  // The choices as the last fill of each control left them.
  Choices m_filled;
  CButton m_showProgress;
  CButton m_sameCentre;
  CButton m_roaming;
  CButton m_statusReport;
  CButton m_preferGprs;
  CSmallFontLabel m_validityLabel;
  CSmallFontLabel m_centreLabel;
  CBoldFontLabel m_defaultsLabel;
  CComboBox m_validity;
  CComboBox m_centre;
};
