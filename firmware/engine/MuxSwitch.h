// The multiplexer driver's private codes that hand its serial port to the
// flashing engine and take it back.
#pragma once

#include "win32/types.h"

inline constexpr DWORD IOCTL_MPX_ENABLE = 0x08002003;
inline constexpr DWORD IOCTL_MPX_DISABLE = 0x08002007;
inline constexpr DWORD IOCTL_MPX_MODEM_RESTART = 0x08002023;
inline constexpr DWORD IOCTL_MPX_ENABLE_FLASHING = 0x0800204F;
inline constexpr DWORD IOCTL_MPX_DISABLE_FLASHING = 0x08002053;

// Flashing on (a driver without the code answers ERROR_INVALID_PARAMETER and
// goes on), then the multiplexer stopped; the second call's success.
BOOL SwitchMuxToFlashing(HANDLE port);
// Flashing off (the same tolerance), then the multiplexer started on the
// modem the run reset.
BOOL SwitchMuxBack(HANDLE port);
