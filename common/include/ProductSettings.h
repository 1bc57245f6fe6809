// DWORD values under the product's key, HKEY_LOCAL_MACHINE
// "Software\Halcyon Deck for GSM/GPRS Networks" ("Upgrading Firmware", ...).
#pragma once

#include "win32/types.h"

inline constexpr WCHAR kProductKey[] = u"Software\\Halcyon Deck for GSM/GPRS Networks";

// Creates the key when needed.
bool SetProductDword(LPCWSTR name, DWORD value);
// 0 when the key or the value is missing.
DWORD GetProductDword(LPCWSTR name);
// Deletes the value (or, when there is no such value, the subkey of that
// name), then the product key itself once it holds nothing more.
void DeleteProductValue(LPCWSTR name);
