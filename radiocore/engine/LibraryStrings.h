// Where StringBuffer::loadString finds the library's texts.
#pragma once

#include "win32/modules.h"
#include "win32/types.h"

// The module whose string table holds the library's texts. The language file
// replaces the library here once the module loader loads one; until then it is
// the library itself, "RadioCore.dll", or the program that links the engine in.
HMODULE getStringModule();
// The language file that holds the texts from now on; null goes back to the
// library's own texts.
void setLanguageModule(HMODULE language);

// The text as the platform keeps it (not zero-terminated) and its length;
// false when the string module has no such text or an empty one.
bool findLibraryString(UINT id, const WCHAR*& text, int& length);
