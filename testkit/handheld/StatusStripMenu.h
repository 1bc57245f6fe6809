// The status strip in the shell's task bar, as a person finds and taps it.
#pragma once

#include "win32/types.h"
#include "win32/user.h"

namespace shelltest {

// The strip's place on the screen, waited for.
bool statusStripPlace(RECT& place);
// Whether a window holds the pen (a key from its pen-down to its pen-up), so
// that a tap anywhere would go to it. A hold left by a window that is gone
// holds nothing: the screen passes over it, as it does for a person's tap.
bool penHeld();
// Taps the strip and, in the menu it opens, the row `row` from the top:
// 0 launcher, 1 phone book, 2 phone, 3 messages, 4 (below the separator)
// the control panel.
bool chooseFromStatusStripMenu(int row);

}  // namespace shelltest
