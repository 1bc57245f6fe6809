// The message box in which GSM::Io shows an error: no owner, an OK button and
// the exclamation icon, brought to the foreground and kept topmost. It returns
// when the user has closed it.
//
// Seam: the platform's windows and message boxes are not available to the
// engine yet; the stand-in (library radiocore_user_seam) shows nothing.
#pragma once

#include "win32/types.h"

void showErrorMessageBox(const WCHAR* text, const WCHAR* caption);
