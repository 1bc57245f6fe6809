// The shell's special folders, named by their folder ids.
#pragma once

#include "win32/types.h"

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_STARTMENU 0x000B
#define CSIDL_WINDOWS 0x0024
#define CSIDL_PROGRAM_FILES 0x0026

// Writes the folder's CE path into a buffer of MAX_PATH characters; with
// create, a missing folder is made. The owner window is not used.
BOOL SHGetSpecialFolderPath(void* owner, LPWSTR path, int folder, BOOL create);
