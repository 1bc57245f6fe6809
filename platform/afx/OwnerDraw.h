// Owner-draw messages reflected to a control object's own members.
#pragma once

#include "afx/CWnd.h"

namespace afx {

// Gives WM_DRAWITEM (and WM_MEASUREITEM, for controls that measure) to the
// control's DrawItem and MeasureItem; false for any other message.
template <class Control>
BOOL ownerDraw(Control* control, UINT message, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  } else if constexpr (requires { control->MeasureItem(nullptr); }) {
    if (message != WM_MEASUREITEM) return FALSE;
    control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  } else {
    return FALSE;
  }
  if (result) *result = TRUE;
  return TRUE;
}

}  // namespace afx
