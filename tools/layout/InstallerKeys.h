// The registry keys the installer writes for the jacket: the multiplexer
// driver's built-in key, the jacket card's key, the modem entry and the three
// virtual ports' keys.
#pragma once

#include "win32/types.h"

namespace hdk::layout {

// The jacket's plug-and-play identity.
inline constexpr WCHAR kJacketDeviceId[] = u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
// The card port the driver is loaded as.
inline constexpr WCHAR kModemPortPrefix[] = u"COM";
inline constexpr DWORD kModemPortIndex = 5;

// False when any key or value could not be written.
bool writeInstallerKeys();

}  // namespace hdk::layout
