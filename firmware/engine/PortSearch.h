// The search for the jacket modem's serial port among the active drivers.
#pragma once

#include "win32/types.h"

inline constexpr DWORD kPortNameChars = 261;

// The ports of "Drivers\Active": the multiplexer driver's (its "Key" is the
// driver key) and the jacket card's under the platform's serial driver (its
// "PnpId" is the card's); empty when absent. The error that ended the walk.
struct ActivePorts {
  WCHAR multiplexer[kPortNameChars] = {};
  WCHAR card[kPortNameChars] = {};
  DWORD error = 0;
  bool tooLong = false;
};
ActivePorts FindActivePorts();

// Walks "Drivers\Active": a port of the multiplexer driver wins (the run is
// then multiplexed and the PC Card key is written again), else the jacket's
// card under the platform's serial driver (the multiplexer's and the card's
// keys are deleted). Sets or deletes "Upgrading Firmware" and deletes the
// StartUp shortcuts. False with the walk's last error when no port was found.
bool FindModemPort(LPWSTR name, bool* multiplexed);
