// The start-up status page: what the device is doing while it starts, wakes
// up or searches for networks, with SOS and Cancel where they make sense.
#pragma once

#include "CFontLabels.h"
#include "PhoneStateDialog.h"

class CStartupStatusDlg : public CPhoneStateDialog {
 public:
  CStartupStatusDlg(CPhoneStateWnd* host, int status);

  void SetStatus(int status);
  int Status() const { return m_status; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int m_status;
  CBoldFontLabel m_statusText;
};
