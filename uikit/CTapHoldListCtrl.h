// A list control that hands a tap-and-hold on it to its own OnTapAndHold.
#pragma once

#include "TapAndHold.h"
#include "afx/CommonControls.h"

class CTapHoldListCtrl : public CListCtrl, public CTapHoldTarget {
 public:
  explicit CTapHoldListCtrl(bool notifyParent) : m_bNotifyParent(notifyParent) {}

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  bool m_bNotifyParent;
};
