// Carries input and activation requests to the process and thread owning a
// window, where they become messages in order with the thread's other input.
#pragma once

#include <cstdint>

#include "win32/input.h"

namespace hdk::user {

// A pen-down and a tap carry the press's handheld-wide number
// (SharedWindows::numberPenDown) in wParam.
enum class InputKind : uint32_t {
  PenDown = 1,
  PenMove = 2,
  PenUp = 3,
  KeyDown = 4,
  KeyUp = 5,
  Character = 6,
  Activate = 7,    // the window became the foreground window
  Deactivate = 8,  // the window lost the foreground to the window in wParam
  TitleBarOk = 9,  // the title bar's OK button was tapped for the window
  PenTap = 10,     // a pen-down and its pen-up at one point, as one input
  Help = 11,       // the shell asks the window for its help
};

// Queues the input on the thread of `window`, a window of this process
// (called for input of other processes as it arrives).
void receiveInput(HWND window, InputKind kind, uint64_t wParam, int64_t lParam);
// The window of this process that takes pen input at a screen point: the
// deepest visible, enabled window there, from a top-level window down
// (children in creation order, the first on top).
HWND inputWindowAt(HWND topLevel, POINT screen);
// Tells the thread (of any process) owning `window` that it gained or lost
// the foreground.
void routeActivation(HWND window, bool gained, HWND newForeground);

}  // namespace hdk::user
