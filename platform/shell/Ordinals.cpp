// Shell calls the system binds by ordinal without a settled role here.
#include "win32/aygshell.h"

BOOL SHOrdinal69(HWND, DWORD) { return TRUE; }
BOOL SHOrdinal88(HWND, DWORD) { return TRUE; }
