// A combo box whose drop-down list is as wide as its widest item, at most the
// screen's width. Older handhelds know no dropped width: there the combo
// moves its list to that width itself each time it drops, inside its page.
#pragma once

#include "afx/Controls.h"

class CWideDropCombo : public CComboBox {
 public:
  // `recentBuild`: whether the handheld's combo takes a dropped width.
  void WidenDropDown(bool recentBuild);
  void WidenDropDown();

 protected:
  BOOL OnDropDown();
  LRESULT OnPlaceDropDown(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  int m_dropWidth = 0;  // for the older handhelds; 0 when the combo keeps it
};
