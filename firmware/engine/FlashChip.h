// What the preloader's flash chip type says about the firmware it can take.
#pragma once

#include "win32/types.h"

// Chip types of the preloader's acknowledgement.
inline constexpr BYTE kChipNoFlash = 6;
inline constexpr BYTE kChipUnknown = 255;

// The platform's "file too large" error.
inline constexpr DWORD ERROR_FILE_TOO_LARGE = 223;

// The chip's size in bytes; 0 for "no flash" and for a type it does not know.
DWORD FlashChipBytes(BYTE chipType);

// True when the firmware and the block of padding that closes it fit the
// chip. Else false with the reason as the last error: ERROR_NOT_SUPPORTED for
// a modem without flash, ERROR_INVALID_DATA for an empty firmware,
// ERROR_FILE_TOO_LARGE for one the chip cannot hold. An unknown chip type is
// judged on the firmware's emptiness only.
BOOL FirmwareFitsChip(BYTE chipType, DWORD firmwareBytes);
