// Walking from a window to the windows related to it.
#pragma once

#include "win32/windef.h"

// GW_CHILD: the window's first child (a dialog's first control), or null.
#define GW_CHILD 5
HWND GetWindow(HWND window, UINT relation);
