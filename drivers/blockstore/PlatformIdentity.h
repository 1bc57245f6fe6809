// Which handheld the driver runs on, and the handheld maker's libraries it
// asks: the platform query, the OEM text, and the protected version text.
#pragma once

#include <string>

#include "win32/types.h"

namespace blockstore {

inline constexpr DWORD kPlatformTessel = 0x410;

DWORD IdentifyPlatform();
// The version text of the handheld's protected information ("" when none).
std::u16string ProtectedVersion();
// Dotted version texts compared by their numbers ("1.100" is above "1.40").
int CompareVersions(const std::u16string& a, const std::u16string& b);
std::u16string OemText();

// Hostutil's registry shorthands, bound by name from "hostutil.dll".
bool ReadDword(const std::u16string& key, const char16_t* value, DWORD& out);
bool WriteText(const std::u16string& key, const char16_t* value, const char16_t* text);
bool DeleteValue(const std::u16string& key, const char16_t* value);

}  // namespace blockstore
