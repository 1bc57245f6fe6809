// Where StringBuffer::loadString finds the library's texts: the platform's
// string resource of the library, read by length (not zero-terminated).
//
// Until the platform's resource bundles and LoadStringW are available, the
// texts come from the library's resource script RadioCore.rc, built into the
// library. No language file is consulted yet.
#pragma once

#include "win32/types.h"

// False when the library has no text with that id (or an empty one).
bool findLibraryString(UINT id, const WCHAR*& text, int& length);
