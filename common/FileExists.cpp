#include "Folders.h"
#include "win32/files.h"

bool FileExists(LPCWSTR path) {
  DWORD previous = GetLastError();
  if (!path) path = GetFilePath(FILE_RADIOCORE);
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  bool exists = file != INVALID_HANDLE_VALUE;
  if (exists) CloseHandle(file);
  SetLastError(previous);
  return exists;
}
