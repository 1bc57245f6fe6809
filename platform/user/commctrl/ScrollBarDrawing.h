// The vertical scroll bar that a control with WS_VSCROLL draws in its own
// right-hand strip: arrows at both ends and the thumb where its position is.
#pragma once

#include "../controls/Control.h"
#include "win32/commctrl.h"

namespace hdk::user::commctrl {

void drawVerticalScrollBar(HWND window, HDC dc, const RECT& strip);
// The scroll code a pen at `point` in the strip asks for.
int verticalScrollCode(HWND window, const RECT& strip, POINT point);

}  // namespace hdk::user::commctrl
