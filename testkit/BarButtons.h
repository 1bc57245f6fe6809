// Taps a button of a toolbar, command bar or menu bar as a person would:
// at the middle of the button with that command, on the screen. False when
// the bar has no such visible button.
#pragma once

#include "win32/commandbar.h"

namespace hdk::testing {

bool tapBarButton(HWND bar, int command);

}  // namespace hdk::testing
