// The SIM window: the SIM holds messages; Yes moves them into the message
// store (with a progress bar), No stops the library offering it.
#pragma once

#include "ClockWatch.h"
#include "CModuleDialog.h"
#include "CPictureStatic.h"
#include "Device.h"
#include "afx/CommonControls.h"

class CSimMoveDlg : public CModuleDialog, public GSM::DeviceEventHandler {
 public:
  CSimMoveDlg(int used, int capacity, CWnd* parent);

  // One more message moved.
  void AdvanceProgress();
  void eventStatusChanged() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  void OnOK() override;
  void OnCancel() override { OnOK(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnYes();
  void OnNo();
  void OnTimer(UINT_PTR id);
  LRESULT OnCloseRequest(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  int m_used;
  int m_capacity;
  bool m_closePending = false;
  CPictureStatic m_banner;
  CProgressCtrl m_progress;
  UINT_PTR m_timer = 0;
  ClockWatch m_clock;
};
