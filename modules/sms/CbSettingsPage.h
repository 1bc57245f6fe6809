// The cell-broadcast page of the SMS options: the ticker and dialog
// switches of the main preferences and the channels and languages the modem
// passes on, with the small window in which a channel is added.
#pragma once

#include "CFontLabels.h"
#include "CHeaderStrip.h"
#include "CellBroadcast.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"

class CCbSettingsPage;

class CAddChannelDlg : public CDialog {
 public:
  // Creates its window at once, modeless, over the page.
  explicit CAddChannelDlg(CCbSettingsPage* owner);
  ~CAddChannelDlg() override;
  CString GetChannelText() const;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnEditCommand(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  CCbSettingsPage* m_owner;
  CEdit m_channel;
  CHeaderStrip m_header;
  CCommandBar m_commandBar;
};

class CCbSettingsPage : public CPropertyPage, public GSM::CellBroadcast::EventHandler {
 public:
  explicit CCbSettingsPage(CCommandBar* commandBar);
  ~CCbSettingsPage() override;

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void eventSubscription(int channelCount, const Utilities::Range* channels, int languageCount,
                         const Utilities::Range* languages) override;
  void eventCbFailure(const GSM::Result& result) override;

  static constexpr UINT kChannelAdded = 0x8000;  // WM_APP

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnAdd();
  void OnDelete();
  void OnTickerSwitch();
  void OnDialogSwitch();
  void OnLanguageChange() { m_changed = true; }
  LRESULT OnChannelAdded(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowChannelLists(bool show);
  void SetStatus(const GSM::Result& result);

  CCommandBar* m_commandBar;
  CAddChannelDlg* m_addChannel = nullptr;
  bool m_changed = false;
  CStatic m_status;
  CSmallFontLabel m_languagesLabel;
  CSmallFontLabel m_channelsLabel;
  CButton m_tickerOn;
  CButton m_dialogOn;
  CButton m_horizontal;
  CButton m_vertical;
  CButton m_changedMessages;
  CButton m_everyMessage;
  CListBox m_languages;
  CListBox m_channels;
};
