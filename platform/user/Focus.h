// Focus, activation, foreground and capture as the window manager keeps them:
// the calls a window's destruction and the input routing make.
#pragma once

#include "win32/input.h"

namespace hdk::user {

// Before a window goes: it loses the capture and (with its children) the focus.
void loseInput(HWND window);
// After a window was hidden or went: when it was the active or the
// foreground window, its owner, or else the topmost visible top-level window,
// is activated.
void passActivation(HWND gone, HWND owner, bool wasActive, bool wasForeground);
// SetActiveWindow and SetForegroundWindow with the activation state that
// WM_ACTIVATE carries (WA_CLICKACTIVE when a tap activates).
HWND activate(HWND window, WORD how);
// A message box or a dialog box about to be shown ends the mode that holds
// the pen outside it, as WM_CANCELMODE does for the active window on the
// handheld.
void cancelModesForBox(HWND box);
BOOL bringToForeground(HWND window, WORD how);
// On the thread of `topLevel`: it became the foreground window (asked by
// another thread or process); raised and made the thread's active window.
void takeForeground(HWND topLevel, WORD how = WA_ACTIVE);
// On a thread whose window lost the foreground to `newForeground`.
void giveUpForeground(HWND newForeground);
// The window's top-level window gets the topmost stacking number.
void raise(HWND window);
// A top-level window of the calling thread hears that its place among the
// others changed (raised, shown, hidden, or the foreground went to or from
// it) as WM_WINDOWPOSCHANGED that neither moves nor sizes it.
void tellStackingChanged(HWND window);

}  // namespace hdk::user
