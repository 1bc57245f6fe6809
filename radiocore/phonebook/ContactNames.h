// Reads the first characters of a contact's file-as name from the contact
// store, for the phone book's search index.
#pragma once

#include <cstdint>

#include "win32/types.h"

// Copies at most `capacity` characters (no terminator) of the name of the
// record at `position` in `view`; returns how many.
int readContactName(int view, int32_t position, WCHAR* name, int capacity);
