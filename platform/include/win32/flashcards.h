// The storage cards the handheld has mounted. A mounted card is a folder at
// the root of the object store with FILE_ATTRIBUTE_TEMPORARY, as the handheld
// shows it; the jacket's flash disk is one ("\Velmor Disk"). A card that is
// taken out is no longer listed.
#pragma once

#include "win32/files.h"

// The first mounted card (its folder name in cFileName), or
// INVALID_HANDLE_VALUE with ERROR_NO_MORE_FILES when none is mounted. The
// search is closed with FindClose.
HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW findData);
// FALSE with ERROR_NO_MORE_FILES after the last card.
BOOL FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW findData);
