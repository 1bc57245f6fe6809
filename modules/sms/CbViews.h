// The cell-broadcast folder as the SMS main window shows it: the list with
// one row per channel that holds a message, the modal view of one message,
// and the ticker window at the foot of the main window that scrolls one line
// per stored message.
#pragma once

#include <memory>

#include "CFontLabels.h"
#include "DropdownHeader.h"
#include "CTicker.h"
#include "CTickerWnd.h"
#include "CellBroadcast.h"
#include "Preferences.h"
#include "SmsMessageList.h"
#include "afx/CDialog.h"
#include "afx/Controls.h"

class CCbMessageList : public CMessageListBase {
 public:
  CCbMessageList() { m_folder = 2; }
  void FillItems() override;
  void CreateColumns() override;
  UINT GetContextMenuId() override;
  void OnContextMenuCommand(UINT command, int item) override;
  void OpenSelected() override;
};

class CCbViewDlg : public CDialog {
 public:
  CCbViewDlg(int channel, CWnd* parent);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
  void OnTextFocus();
  DECLARE_MESSAGE_MAP()

 private:
  void FillFields();

  CSmallFontLabel m_dateLabel;
  CSmallFontLabel m_countLabel;
  CSmallFontLabel m_channelLabel;
  CBoldTitleLabel m_header;
  CEdit m_text;
  CStatic m_date;
  CStatic m_count;
  CStatic m_channelField;
  int m_channel;
  CBrush m_textBrush;
};

class CCbTickerWnd : public CTickerWnd,
                     public CTickerLineSource,
                     public GSM::Preferences,
                     public GSM::CellBroadcast::EventHandler {
 public:
  CCbTickerWnd();
  ~CCbTickerWnd() override;

  void ResetTicker();
  void FillTicker(CTicker* ticker) override;

  void eventMessage(int channel) override;
  void eventMainPreferencesChanged() override;

 private:
  int m_highlighted = -1;
};

// Whether the ticker is to be seen: its switch on and a message stored.
bool CbTickerWanted();
