// The hidden, captioned owner of a module's modeless window: the launcher's
// own small piece until the kit's module dialog base is merged.
#pragma once

#include "afx/CDialog.h"

// Creates the hidden owner (captioned with the dialog's caption) and the
// modeless dialog from `templateId` over it; false (and nothing left behind)
// when either cannot be created.
bool CreateDialogWithOwner(CDialog& dialog, UINT templateId, HWND& owner);
void DestroyOwner(HWND& owner);
