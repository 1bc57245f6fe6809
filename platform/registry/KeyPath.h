// Splitting a key path ("Drivers\Active\12") into its names.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace hdk::registry {

// The longest key or value name, in characters.
inline constexpr size_t kMaxNameChars = 255;

// Splits at backslashes; '/' is an ordinary character of a name. A null or
// empty path is no names; one trailing backslash is allowed. Returns
// ERROR_SUCCESS, ERROR_BAD_PATHNAME (empty name inside the path) or
// ERROR_INVALID_PARAMETER (a name longer than kMaxNameChars).
LONG splitKeyPath(LPCWSTR path, std::vector<std::u16string>& names);

}  // namespace hdk::registry
