// Which handheld this is and how recent its operating system, both read once
// per process.
#pragma once

#include "win32/types.h"

// Handheld model indexes.
enum DeviceModel : int {
  MODEL_KNOWN_FIRST = 0,  // 0 to 5: the maker's known handhelds
  MODEL_KNOWN_LAST = 5,
  MODEL_EMULATOR = 6,
  MODEL_OTHER = 7,
};

// The model of this handheld from its OEM text (cached after the first call).
int GetDeviceModel();
// The model an OEM text names.
int DeviceModelOfOemText(LPCWSTR oemText);
// True when the operating system's build is 11171 or later (cached).
bool IsRecentOsBuild();
