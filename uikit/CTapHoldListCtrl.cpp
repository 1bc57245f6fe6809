/*
 * A button press reaches the base list only when no tap-and-hold was recognized.
 */
#include "CTapHoldListCtrl.h"

BEGIN_MESSAGE_MAP(CTapHoldListCtrl, CListCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CTapHoldListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  if (!RecognizeTapAndHold(this, m_hWnd, point.x, point.y, m_bNotifyParent)) {
    CListCtrl::OnLButtonDown(flags, point);
  }
}
