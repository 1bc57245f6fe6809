// Taps as the stylus gives them, on what the screen shows: a control by its
// place, the title bar's "ok". For tests that drive windows of their own
// process; what a tap does is handled by the calling thread before each
// returns (the pen-up waits in the queue with its pen-down, where a list
// watching for a tap-and-hold finds it).
#pragma once

#include "win32/dialogs.h"
#include "win32/user.h"

namespace hdk::testing {

// A tap at a point of the screen; false when no window is there.
bool tapAt(POINT screen);

// A tap at the middle of a control. False, and nothing tapped, when a person
// could not tap it there: hidden, disabled, or another window over its
// middle.
bool tapControl(HWND control);
bool tapDialogItem(HWND dialog, int id);

// Item `index` of a drop-down list chosen as a person does with the pad: a
// tap gives the box the focus (and drops its list, which a second tap folds
// again), then Down or Up steps to the item. False when it cannot be
// reached so.
bool chooseComboItem(HWND combo, int index);

// A tap on the title bar's "ok", which shows only while `window` is in front
// and asks for it. False when it does not show, or the tap did not reach
// `window` as its IDOK command.
bool tapTitleOk(HWND window);

}  // namespace hdk::testing
