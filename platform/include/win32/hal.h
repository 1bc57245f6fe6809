// The hardware-abstraction layer's control call, as drivers of the handheld
// reach the platform's own hardware services. The simulated handheld answers
// the codes its drivers use: the platform query (the platform id, a setting
// of the handheld), interrupt control, the flash write enable and disable,
// and the power code of the jacket's flash; each accepted call is recorded.
#pragma once

#include "win32/types.h"

BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);

// The codes (hardware-abstraction control codes of the handheld).
inline constexpr DWORD IOCTL_HAL_PLATFORM_QUERY = 0x01012000;     // in: WORD 0x1001; out: 148 bytes, id at 84
inline constexpr DWORD IOCTL_HAL_INTERRUPT_CONTROL = 0x0101010E;  // in: DWORD 0 before, 1 after
inline constexpr DWORD IOCTL_HAL_FLASH_WRITE_ENABLE = 0x01012404;
inline constexpr DWORD IOCTL_HAL_FLASH_WRITE_DISABLE = 0x01012400;
inline constexpr DWORD IOCTL_HAL_FLASH_POWER = 0x0101010D;  // in: DWORD; out: DWORD

inline constexpr WORD HAL_PLATFORM_QUERY_SELECTOR = 0x1001;
inline constexpr DWORD HAL_PLATFORM_QUERY_SIZE = 148;
inline constexpr DWORD HAL_PLATFORM_ID_OFFSET = 84;
