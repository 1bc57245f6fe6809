// The message box in which GSM::Io shows an error: no owner, an OK button and
// the exclamation icon, brought to the foreground and kept topmost. It returns
// when the user has closed it.
//
// Seam: RadioCore.dll shows it with the platform's message box (library
// radiocore_user_messagebox); the engine's tests without the window system
// take a stand-in that shows nothing (radiocore_user_seam).
#pragma once

#include "win32/types.h"

void showErrorMessageBox(const WCHAR* text, const WCHAR* caption);
