// The well-known folders and the product's files on the handheld, and the
// help link. Texts are returned in buffers of the functions' own: one for
// GetFolderPath, one per file index for GetFilePath.
#pragma once

#include "win32/types.h"

// Folder indexes of GetFolderPath.
enum FolderIndex : int {
  FOLDER_WINDOWS = 0,
  FOLDER_TEMP = 1,
  FOLDER_NONE = 2,
  FOLDER_START_MENU = 3,
  FOLDER_WINDOWS_HELP = 4,
  FOLDER_JACKET = 5,
  FOLDER_PROGRAM = 6,
  FOLDER_JACKET_MODULES = 7,
  FOLDER_HELP = 8,
  FOLDER_STARTUP = 9,
};

// File indexes of GetFilePath.
enum FileIndex : int {
  FILE_HELP_PAGE = 1,
  FILE_HELP_SHORTCUT = 2,
  FILE_MAIN_PROGRAM = 3,
  FILE_RADIOCORE = 4,
  FILE_START_MENU_SHORTCUT = 5,
  FILE_INBOX = 6,
  FILE_OUTBOX = 7,
  FILE_CALL_HISTORY = 8,
  FILE_PREFERENCES = 9,
  FILE_STARTUP_SHORTCUT = 10,
  FILE_DEVICE_CHANGE_SHORTCUT = 11,
};

// Empty text for an unknown index.
LPCWSTR GetFolderPath(int index);
LPCWSTR GetFilePath(int index);

// The shell's path of a special folder (CSIDL_...) into a buffer of MAX_PATH
// characters; false when the shell cannot name it.
bool GetSpecialFolderPath(int folderId, LPWSTR buffer);
// The same, with `defaultText` when the shell cannot name the folder.
void GetSpecialFolderOr(int folderId, LPWSTR buffer, LPCWSTR defaultText);

// "<help page>#<topic>" ("Main_Contents" when no topic is given), newly
// allocated for the caller to free with delete[]; null when memory is short.
LPWSTR GetHelpLink(LPCWSTR topic = nullptr);

// True when the file (default: the GSM library on the jacket disk) can be
// opened for reading; the thread's last error is kept as it was.
bool FileExists(LPCWSTR path = nullptr);
