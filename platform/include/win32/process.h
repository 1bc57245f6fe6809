// Starting the handheld's programs by their CE paths.
#pragma once

#include "win32/kernel.h"
#include "win32/types.h"

struct STARTUPINFOW;  // accepted and ignored, as on the handheld
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // NULL: the child's main thread has no handle here
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// imageName is the program's CE path; a bare name is looked for in \Windows,
// with ".exe" added when it has no extension. The command line reaches the
// program as its one argument (none when empty). The process handle is
// signalled when the program ends; GetExitCodeProcess gives its exit code.
BOOL CreateProcessW(LPCWSTR imageName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
