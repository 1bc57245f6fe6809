// The shell's title bar across the top of the screen: the foreground
// window's title and, when that window's extended style asks for it, an OK
// button; tapping it posts the window WM_COMMAND with IDOK. A full-screen
// window may hide the bar.
#pragma once

#include "win32/user.h"

// Extended style: an OK button in the title bar while the window is in the
// foreground.
#define WS_EX_CAPTIONOKBTN 0x80000000u

namespace hdk::titlebar {

// The OK button's place on the screen.
inline constexpr RECT kOkButton{208, 3, 236, 23};

bool shown();
void show(bool shown);

}  // namespace hdk::titlebar
