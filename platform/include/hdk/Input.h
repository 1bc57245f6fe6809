// Input as the handheld's hardware gives it: the stylus on the screen and
// the keys. Whoever feeds input (the display's mouse and keyboard, a test)
// calls these from any process of the handheld; each event goes to the
// process owning the window it belongs to and becomes a message there when
// that window's thread reaches it, after the input before it.
#pragma once

#include "win32/input.h"

namespace hdk::input {

enum class Pen : uint32_t { Down = 1, Move = 2, Up = 3 };

// Pen input at a point of the screen: to the capture window when there is
// one, else to the deepest visible window there, but on the title bar to the
// title bar (hdk/TitleBar.h). A tap on a window that is not in the foreground
// brings it there. False when no window is there (a disabled one still
// swallows the pen).
bool pen(Pen action, POINT screen);
// A quick tap at a point: a pen-down and its pen-up that reach the window's
// thread together, as a stylus tapping gives them, however late the thread
// or the caller runs. Routed as pen() routes them.
bool tap(POINT screen);
// A key going down or up, for the focus window of the foreground window's
// thread (its active window when nothing has the focus). The help key
// (VK_HELP) is the shell's: going down, it asks for help as help() does.
bool key(UINT virtualKey, bool down);
// The shell's help request, from the help key or the Start menu's Help:
// WM_HELP to the foreground window, in order with the input before it.
// False when no window is in the foreground.
bool help();
// A character typed on the input panel: WM_CHAR to that same window.
bool character(WCHAR c);

// The visible top-level window of any process at a screen point, the
// topmost by stacking; null when there is none.
HWND topLevelWindowAt(POINT screen);

}  // namespace hdk::input
