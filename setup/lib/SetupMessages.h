// The texts the installer and uninstaller show or log. Strings come from the
// program's resource source (its language file once loaded); the caption is
// the program's title.
#pragma once

#include "win32/modules.h"
#include "win32/types.h"

// Where the texts come from and the message boxes' caption; the log lines
// carry `source` ("Autosetup").
void SetSetupMessageSource(HINSTANCE resources, LPCWSTR title, LPCWSTR source);

// A message box with the string (and ", 0x%x" with the error), a full stop
// appended unless the text ends with ".", "!" or "?", on top and in the
// foreground. The caller's last error is kept.
void ShowSetupMessage(UINT stringId);
void ShowSetupMessage(UINT stringId, DWORD error);
// The same text into the handheld's log; nothing is shown.
void LogSetupMessage(UINT stringId);
void LogSetupMessage(UINT stringId, DWORD error);
// A text of the program's own (not a string resource), shown as above.
void ShowSetupText(LPCWSTR text);
