// The updater's message boxes: exclamation icon, OK, owned by the program's
// main window; texts from string ids ("<??>" when one is missing), system
// error texts and exception chains.
#pragma once

#include <string>

#include "Exceptions.h"
#include "win32/user.h"

void SetMessageOwner(HWND window);

void ShowIdBox(UINT id);
void ShowTextBox(const std::u16string& text);
// "%s\n%s0x%x" (text, the system's text of the code, the code), or
// "%s\n0x%x" when the system has no text.
void ShowTextErrorBox(const WCHAR* text, DWORD code);
void ShowIdErrorBox(UINT id, DWORD code);
// The string, then a CR LF and the text of each exception of the chain,
// outermost first.
void ShowIdChainBox(UINT id, const Exception* chain);

// The texts the boxes show (for the log and the tests).
std::u16string IdErrorText(const std::u16string& text, DWORD code);
std::u16string IdChainText(UINT id, const Exception* chain);
