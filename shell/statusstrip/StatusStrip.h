// The status strip: a child window of the shell's task bar that shows the
// phone state, the two batteries and the signal (with packet-data
// registration and unread messages) as 16 x 16 icons, animated on timer 1,
// and opens a menu of the modules when tapped.
#pragma once

#include "Device.h"
#include "IconSet.h"
#include "SmsEventHandler.h"
#include "StripRules.h"
#include "afx/CWnd.h"

class CStatusStrip : public CWnd, public GSM::DeviceEventHandler, public GSM::SmsEventHandler {
 public:
  // Finds the task bar and makes the strip in it; without a task bar the
  // object exists without a window and ignores the events.
  CStatusStrip();
  ~CStatusStrip() override;

  void eventSignalStrengthChanged() override;
  void eventBatteryStatusChanged(GSM::Device::Battery battery) override;
  void eventStatusChanged() override;
  void eventNetStatusChanged(GSM::Device::Net net) override;
  void eventMessageStatusChanged(int32_t id, GSM::Message::Status status) override;

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  LRESULT OnColourChanged(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void ReadBackgroundColour();
  void SetMode(int mode);
  void RecountUnread();
  void Refresh(const CIconSet& set);
  GSM::Result RunCommand(UINT command);

  int m_rightOffset = 0;
  COLORREF m_background = 0;
  HWND m_hiddenWindow = nullptr;
  bool m_timerRunning = false;
  int m_mode = 0;
  int m_bars = 0;
  statusstrip::BatteryView m_batteries[2];
  CIconSet m_signal{0};
  CIconSet m_handheldBattery{14};
  CIconSet m_jacketBattery{26};
  CIconSet m_phoneState{42};
};
