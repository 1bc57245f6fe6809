// Combo-box messages beyond win32/dialogs.h's: the least width of the dropped
// list, in pixels (the list is never narrower than its combo). Handhelds of
// older builds do not know them.
#pragma once

#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
