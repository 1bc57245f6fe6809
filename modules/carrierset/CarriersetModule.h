// The network-settings module's one sheet and its end.
#pragma once

class CCarriersetSheet;

// The sheet's window is gone: the module reports itself idle (not while it
// is exiting, when the library unloads it anyway).
void SheetGone(CCarriersetSheet* sheet);
