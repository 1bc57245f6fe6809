// What the firmware tools do to the installer's registration around a
// firmware update: they delete it while the flasher needs the plain serial
// port (the installer's own functions write it back), and the marker value of
// a running update.
#pragma once

#include "JacketRegistry.h"
#include "win32/types.h"

inline constexpr WCHAR kUpgradingFirmware[] = u"Upgrading Firmware";

// The multiplexer driver key with its subkeys, and the PC Card key.
void DeleteDriverKeys();
// Deletes the StartUp shortcuts of the main program.
void DeleteStartupShortcuts();
