// The installer's file side: safe copies, the files that must live outside
// the jacket disk, the program folder, shortcuts and the leftovers of a
// firmware update.
#pragma once

#include <initializer_list>

#include "win32/types.h"

// Copies through a temporary file "_Autosetup_.tmp" in the destination's
// folder that then replaces the destination in one step, so the destination
// is the old file or the new one at every instant; the source's attributes
// and times go with it. With `failIfExists`, an existing destination fails
// the copy with ERROR_FILE_EXISTS.
bool CopyFileSafely(LPCWSTR source, LPCWSTR destination, bool failIfExists);
// Copies each named file from one folder to another, all of them also after
// a failure; true when every one was copied (last error of the first failure).
bool CopyNamedFiles(LPCWSTR sourceFolder, LPCWSTR destinationFolder, std::initializer_list<LPCWSTR> names);
// The component's language file from the current language's folder on the
// jacket disk into the folder (GetFolderPath index) under its bare name; with
// the jacket absent the copy there is deleted instead.
bool CopyLanguageFile(int languageIndex, int folderIndex);
// `order` -1 when the first is older or missing, 1 when it is newer or the
// second is missing, 0 for equal last-write times; both missing fails with
// ERROR_FILE_NOT_FOUND.
bool CompareFileTimes(LPCWSTR first, LPCWSTR second, int* order);
// Every folder of the path (at most 259 characters); existing ones are no error.
bool CreateFolderPath(LPCWSTR path);
bool CreateProgramFolder();
// The installer's copy table; true when every counted copy succeeded.
bool CopySetupFiles();
bool CreateSetupShortcuts();
// The Start Menu and Help shortcuts (the StartUp one stays).
bool DeleteSetupShortcuts();
void DeleteTempLeftovers();
// Creates the shortcuts and restarts the handheld.
void FinishAndReboot();
// Restarts the handheld through the maker's utility library.
void RebootHandheld();
