// The new-message notification: who sent the message, when, and its text,
// with Call Back, Reply and (while further messages are unread) Read All.
// It closes by itself after five minutes, leaving the message unread.
#pragma once

#include "CFontLabels.h"
#include "CModuleDialog.h"
#include "CPictureStatic.h"
#include "SmsEventHandler.h"

class CSmsNotifyDlg : public CModuleDialog, public GSM::SmsEventHandler {
 public:
  CSmsNotifyDlg(int32_t id, CWnd* parent);

  // Unread messages of the inbox: those whose status says so.
  static int CountUnread();
  void UpdateOtherCount();
  void eventMessageStatusChanged(int32_t id, GSM::Message::Status status) override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  void OnOK() override;
  // Closing the window otherwise than by OK leaves the message unread, as
  // its timing out does.
  void OnCancel() override;
  void OnCallBack();
  void OnReply();
  void OnReadAll();
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  CSmallFontLabel m_fromLabel;
  CSmallFontLabel m_dateLabel;
  CStatic m_date;
  CSmallFontLabel m_others;
  CBoldFontLabel m_name;
  CStatic m_number;
  CPictureStatic m_banner;
  CButton m_reply;
  CButton m_readAll;
  CButton m_callBack;
  CStatic m_text;
  int32_t m_id;
  UINT_PTR m_timer = 0;
  bool m_timedOut = false;
  int m_lastCount = -1;
};
