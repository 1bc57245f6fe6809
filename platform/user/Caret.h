// The caret's part in painting: a window's paint hides the thread's caret
// in it first and shows it again after, so the caret's inverted pixels never
// mix with the new drawing.
#pragma once

#include "win32/user.h"

namespace hdk::user {

void hideCaretForPaint(HWND window);
void showCaretAfterPaint(HWND window);
// The caret's window goes: the caret goes with it.
void caretWindowGone(HWND window);

}  // namespace hdk::user
