// The jacket's identity in the registry: the plug-and-play id its card gives,
// and the keys the installer registers for it, which the multiplexer driver,
// the GSM library, the main program and the firmware tools read, rewrite or
// delete. What is written under them is the setup library's registration
// (setup/lib/DriverRegistration.h), the one place that writes it.
#pragma once

#include "win32/types.h"

inline constexpr WCHAR kJacketPnpId[] = u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
// The multiplexer driver, loaded by the device manager at start.
inline constexpr WCHAR kMultiplexerDriverKey[] = u"Drivers\\BuiltIn\\RQM";
// The platform's key for the card: "Drivers\PCMCIA\" and the plug-and-play id.
inline constexpr WCHAR kJacketCardKey[] = u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
// The modem that the platform's dial-up networking sees, and its entry.
inline constexpr WCHAR kModemName[] = u"Velmor Halcyon Deck";
inline constexpr WCHAR kModemEntryKey[] = u"ExtModems\\Velmor Halcyon Deck";
