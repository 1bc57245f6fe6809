// Tap and hold: the platform shell watches the stylus after a pen-down and
// answers whether it was held long enough for a context menu.
#pragma once

#include "win32/types.h"
#include "win32/user.h"

class CTapHoldTarget {
 public:
  virtual ~CTapHoldTarget() = default;
  virtual void OnTapAndHold() {}
};

// Without notify-parent: true (and the target's OnTapAndHold) only when the
// shell recognised the hold. With notify-parent the shell tells the window's
// parent itself, and the gesture counts as handled whatever the outcome.
bool RecognizeTapAndHold(CTapHoldTarget* target, HWND window, int x, int y, bool notifyParent);
