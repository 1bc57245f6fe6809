// Taps a button of a toolbar, command bar or menu bar as a person would:
// at the middle of the button with that command, on the screen. False when
// the bar has no such visible button.
#pragma once

#include "win32/commandbar.h"

namespace hdk::testing {

bool tapBarButton(HWND bar, int command);

// The menu bar that `window` owns along the bottom of the screen, while it
// shows (only while the window is in front); null otherwise.
HWND menuBarOf(HWND window);
// A tap on the command `command` of that menu bar.
bool tapMenuBar(HWND window, int command);

}  // namespace hdk::testing
