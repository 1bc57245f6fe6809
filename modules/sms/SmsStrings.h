// The module's texts, shared by its windows and by the texts they work on.
#pragma once

#include "afx/CString.h"
#include "win32/types.h"

// A text of the module's string table (its language file when loaded).
CString LoadSmsString(UINT id);
