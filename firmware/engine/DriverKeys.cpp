#include "DriverKeys.h"

#include "Folders.h"
#include "win32/files.h"
#include "win32/registry.h"

void DeleteDriverKeys() {
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kJacketCardKey);
}

void DeleteStartupShortcuts() {
  DeleteFileW(GetFilePath(FILE_STARTUP_SHORTCUT));
  DeleteFileW(GetFilePath(FILE_DEVICE_CHANGE_SHORTCUT));
}
