// The Delete Messages dialog of a box: every message, or those older than
// a number of days (at most 100).
#pragma once

#include "afx/CDialog.h"
#include "afx/CommonControls.h"
#include "afx/Controls.h"

class CDeleteMessagesDlg : public CDialog {
 public:
  CDeleteMessagesDlg(int folder, CWnd* parent);

  static constexpr int kMaxDays = 100;
  // Deletes every message of the box, also those dated in the future.
  static void DeleteAll(int folder);
  // The days typed: 0 to 100, or -1 for anything else.
  static int ParseDays(const CString& text);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAll();
  void OnOlder();
  DECLARE_MESSAGE_MAP()

 private:
  int m_folder;
  CSpinButtonCtrl m_spin;
  CEdit m_days;
  CButton m_all;
  CButton m_older;
  CRect m_rect;
  bool m_initialised = false;
};
