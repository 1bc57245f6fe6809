// A small transient dialog that hides itself when its time is up or when it
// loses activation; it is made once and shown again by each ShowTimed.
#pragma once

#include "afx/CDialog.h"

class CTimedPopupDialog : public CDialog {
 public:
  explicit CTimedPopupDialog(CWnd* parent);

  bool ShowTimed(UINT templateId, UINT milliseconds, CWnd* parent);
  void KillPopupTimer();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  void OnTimer(UINT_PTR id);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

  bool m_bCreated = false;
  UINT_PTR m_nTimer = 0;
};
