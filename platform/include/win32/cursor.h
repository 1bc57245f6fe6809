// The handheld's cursor. The handheld has no pointer to move, so the only
// cursor that shows is the system's wait cursor; programs set it around long
// operations and put the previous one back.
#pragma once

#include "win32/resources.h"
#include "win32/user.h"

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_WAIT MAKEINTRESOURCEW(32514)

// The system cursors (instance null) by their IDC_ name; null with
// ERROR_RESOURCE_NAME_NOT_FOUND for any other, as no program carries its own.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Shows `cursor` (null hides it) and answers the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
