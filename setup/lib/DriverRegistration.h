// The jacket's registry side: the multiplexer driver for the jacket's card
// port, its three virtual ports, the modem entry, the card's own key, the
// control-panel key, the driver's update, and the look-ups in the device
// manager's list of active drivers.
#pragma once

#include "JacketRegistry.h"
#include "win32/types.h"

inline constexpr WCHAR kOldModemEntryKey[] = u"ExtModems\\Pellam";
inline constexpr WCHAR kInstalledJacketsKey[] = u"SYSTEM\\CurrentControlSet\\AdvancedCPL\\DM";
inline constexpr WCHAR kInstalledJacketsValue[] = u"IDs";
inline constexpr WCHAR kDiskDriverKey[] = u"Drivers\\VlmDisk";

// Leading letters and the number after them ("COM5:" gives "COM" and 5).
// Null arguments fail with ERROR_INVALID_PARAMETER, a prefix longer than
// `prefixChars` - 1 with ERROR_INSUFFICIENT_BUFFER.
bool SplitPortName(LPCWSTR name, LPWSTR prefix, DWORD prefixChars, DWORD* number);
// The driver key, the modem entry and the card key for the card port `portName`;
// the first registry error, or the splitting error. The installer registers
// through it, and so do the firmware tools when they hand the port back.
LONG RegisterMultiplexerDriver(LPCWSTR portName);
// The card key alone, which keeps the platform's serial driver off the card
// while the multiplexer drives it; the first registry error.
LONG WriteJacketCardKey();
// "ControlPanel\GSM_GPRS" and the three virtual ports; the first error.
LONG WriteVirtualPortKeys();
// True when an old modem entry still had a "Port" value (it loses only that).
bool RemoveOldModemEntry();
// Whether the driver's keys or file need an update; false when the check
// itself failed (last error set).
bool CheckDriverVersion(bool* needsUpdate);
bool UpdateDriver();

// The "Hnd" of the active driver whose "Key" (or "PnpId") equals the text
// without regard to case; 0 when none.
DWORD FindActiveByKey(LPCWSTR key);
DWORD FindActiveByPnpId(LPCWSTR pnpId);
// The "Name" of the active driver with this "PnpId"; false (last error
// ERROR_NO_MORE_ITEMS after a full look) when there is none.
bool FindCardPortName(LPCWSTR cardId, LPWSTR name, DWORD chars);

// True while a firmware update owns the jacket.
bool IsUpgradingFirmware();
// Deletes the disk's format request.
void DeleteDiskFormatFlag();
// Deletes the platform's record of installed jackets, so that the jacket
// manager installs the jacket again.
void DeleteInstalledJacketsRecord();
