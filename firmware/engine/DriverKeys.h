// The registry keys through which the installer registers the multiplexer
// driver for the jacket's modem port, as the firmware tools rewrite or delete
// them around a firmware update, and the marker value of a running update.
#pragma once

#include "win32/types.h"

inline constexpr WCHAR kMultiplexerDriverKey[] = u"Drivers\\BuiltIn\\RQM";
inline constexpr WCHAR kJacketPnpId[] = u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
inline constexpr WCHAR kPcCardKey[] = u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
inline constexpr WCHAR kModemEntryKey[] = u"ExtModems\\Velmor Halcyon Deck";
inline constexpr WCHAR kUpgradingFirmware[] = u"Upgrading Firmware";

// The multiplexer driver key and the modem entry for `portName` ("COM7:").
void WriteMultiplexerKeys(LPCWSTR portName);
// The PC Card key that keeps the platform's serial driver off the card.
void WritePcCardKey();
// The multiplexer driver key with its subkeys, and the PC Card key.
void DeleteDriverKeys();
// Deletes the StartUp shortcuts of the main program.
void DeleteStartupShortcuts();
