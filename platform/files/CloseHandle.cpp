// CloseHandle for file handles until the kernel's handle table exists. Weak,
// so that the kernel's own CloseHandle takes over once it is linked in; the
// kernel then calls hdk::files::closeFile() for file objects.
#include "FileErrors.h"
#include "FileHandles.h"
#include "win32/files.h"

__attribute__((weak)) BOOL CloseHandle(HANDLE object) {
  if (hdk::files::closeFile(object)) return TRUE;
  return hdk::files::failWith(ERROR_INVALID_HANDLE);
}
