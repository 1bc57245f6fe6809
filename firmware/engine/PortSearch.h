// The search for the jacket modem's serial port among the active drivers.
#pragma once

#include "win32/types.h"

inline constexpr DWORD kPortNameChars = 261;

// Walks "Drivers\Active": a port of the multiplexer driver wins (the run is
// then multiplexed and the PC Card key is written again), else the jacket's
// card under the platform's serial driver (the multiplexer's and the card's
// keys are deleted). Sets or deletes "Upgrading Firmware" and deletes the
// StartUp shortcuts. False with the walk's last error when no port was found.
bool FindModemPort(LPWSTR name, bool* multiplexed);
