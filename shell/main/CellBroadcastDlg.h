// A received cell-broadcast message in a small pop-up: channel, date and text.
#pragma once

#include "afx/CDialog.h"
#include "afx/CString.h"

class CCellBroadcastDlg : public CDialog {
 public:
  // Reads the channel's message and shows the dialog modeless.
  CCellBroadcastDlg(CWnd* parent, int channel);

  const CString& ChannelText() const { return m_channel; }
  const CString& DateText() const { return m_date; }
  const CString& MessageText() const { return m_message; }

 protected:
  BOOL OnInitDialog() override;
  // OK hides the dialog; the main program destroys it.
  void OnOK() override;
  void OnCancel() override;

 private:
  CString m_channel;
  CString m_date;
  CString m_message;
};
