// What the simulated handheld is: its OEM text, operating-system build, power
// supply and idle time-outs, kept as values of one registry key of the
// handheld so that every process sees the same, and tests and tools set them.
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

namespace hdk::settings {

// HKEY_LOCAL_MACHINE key of the settings.
inline constexpr char16_t kHandheldKey[] = u"Platform\\Handheld";

// Value names (REG_SZ for the OEM text, REG_DWORD for the others).
inline constexpr char16_t kOemInfo[] = u"OemInfo";
inline constexpr char16_t kOsMajor[] = u"OsMajor";
inline constexpr char16_t kOsMinor[] = u"OsMinor";
inline constexpr char16_t kOsBuild[] = u"OsBuild";
inline constexpr char16_t kAcLineStatus[] = u"ACLineStatus";
inline constexpr char16_t kBatteryFlag[] = u"BatteryFlag";
inline constexpr char16_t kBatteryLifePercent[] = u"BatteryLifePercent";
inline constexpr char16_t kBatteryIdleTimeout[] = u"BatteryIdleTimeout";
inline constexpr char16_t kExternalIdleTimeout[] = u"ExternalIdleTimeout";

// What a handheld without the setting answers.
inline constexpr DWORD kDefaultOsMajor = 3, kDefaultOsMinor = 0, kDefaultOsBuild = 11171;
inline constexpr DWORD kDefaultBatteryIdleTimeout = 180, kDefaultExternalIdleTimeout = 300;

// The key and value of the handheld's locale.
inline constexpr char16_t kInternationalKey[] = u"SOFTWARE\\Microsoft\\International";
inline constexpr char16_t kLcid[] = u"LCID";

// Setters for tests and tools; false when the registry refused the write.
bool setText(const char16_t* name, const std::u16string& text);
bool setDword(const char16_t* name, DWORD value);
bool remove(const char16_t* name);
bool setLocale(DWORD lcid);

// Readers for the platform's calls.
bool readText(const char16_t* name, std::u16string& text);
DWORD readDword(const char16_t* name, DWORD fallback);

}  // namespace hdk::settings
