/*
 * Asks the shell whether a pen-down became a hold, and reports that to a target or leaves it to
 * the parent window.
 */
#include "TapAndHold.h"

#include "win32/aygshell.h"

namespace {
// The shell's gesture record as the handheld lays it out.
constexpr DWORD kGestureRecordSize = 20;
}

bool RecognizeTapAndHold(CTapHoldTarget* target, HWND window, int x, int y, bool notifyParent) {
  SHRGINFO gesture{};
  gesture.cbSize = kGestureRecordSize;
  gesture.hwndClient = window;
  gesture.ptDown = POINT{x, y};
  if (notifyParent) {
    gesture.dwFlags = SHRG_NOTIFYPARENT;
    SHRecognizeGesture(&gesture);
    return true;
  }
  gesture.dwFlags = SHRG_RETURNCMD;
  // SHRG_RETURNCMD makes the shell return the outcome here instead of sending a message.
  if (SHRecognizeGesture(&gesture) != GN_CONTEXTMENU) return false;
  if (target) target->OnTapAndHold();
  return true;
}
