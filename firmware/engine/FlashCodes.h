// What the flashing engine tells its dialog: the step and error codes, their
// string ids, and the three window messages.
#pragma once

#include "win32/types.h"

inline constexpr UINT WM_FLASH_STEP = 0x501;   // wParam step 1..8, lParam block number in step 6
inline constexpr UINT WM_FLASH_ERROR = 0x502;  // wParam 1 when the images failed to load, lParam code
inline constexpr UINT WM_FLASH_INFO = 0x503;   // wParam kind, lParam value

enum FlashStep : DWORD {
  STEP_NONE = 0,
  STEP_OPENING = 1,
  STEP_ENTERING = 2,
  STEP_PRELOADER = 3,
  STEP_CHECKING = 4,
  STEP_ERASING = 5,
  STEP_UPDATING = 6,
  STEP_COMPLETING = 7,
  STEP_COMPLETED = 8,
};

enum FlashInfo : DWORD {
  INFO_CHIP_TYPE = 1,
  INFO_BLOCK_COUNT = 2,
  INFO_PIN_DRIVER = 3,
};

inline constexpr DWORD FLASH_E_GENERAL = 0x2FF00001;
inline constexpr DWORD FLASH_E_NO_REPLY = 0x2FF00002;
inline constexpr DWORD FLASH_E_ERASE = 0x2FF00003;
inline constexpr DWORD FLASH_E_WRITE = 0x2FF00004;
inline constexpr DWORD FLASH_E_ATTEMPTS = 0x2FF00005;
inline constexpr DWORD FLASH_E_CANCELLED = 0x2FF00006;
inline constexpr DWORD FLASH_E_NO_JACKET = 0x2FF00007;
inline constexpr DWORD FLASH_E_CANNOT_START = 0x2FF00008;
inline constexpr DWORD FLASH_E_UNEXPECTED = 0x2BAD0000;  // plus the reply byte

// String ids of the step texts; 2048 "Not detected." for another code.
UINT StepStringId(DWORD step);
// String id of an error's text; 0 with ERROR_NOT_FOUND for a code without one.
UINT FlashErrorStringId(DWORD code);
