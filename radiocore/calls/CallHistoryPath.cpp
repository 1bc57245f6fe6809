/*
 * Looks up the history file's path through the Folders helper.
 */
#include "CallHistoryPath.h"

#include "Folders.h"

const WCHAR* callHistoryPath() { return GetFilePath(FILE_CALL_HISTORY); }
