// A modal window of the program stays the one that takes the input: when its
// background is erased while another window of the program is active, it
// becomes the active window again.
#pragma once

#include "afx/CWnd.h"

// Called from a window's background erase, before the default erase. Leaves
// the activation where it is when no window of the program is active (another
// program is in front), when the active window is this one or one it owns (a
// window it opened), and while this one is disabled (it waits on a question
// or a dialog of its own).
void ReclaimActivation(CWnd& window);

// The message-map entry of a window that does only that: the activation,
// then the default erase.
#define ON_WM_ERASEBKGND_RECLAIM() \
  AFX_WM(WM_ERASEBKGND, (void)call; ReclaimActivation(*AFX_THIS(target)); return FALSE;)
