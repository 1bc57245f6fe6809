// Names on a FAT volume: the 8.3 short name every entry has, and the long
// name (UTF-16, up to 255 characters) kept in the entries before it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace hdk::fat {

using ShortName = std::array<uint8_t, 11>;

// The short name's display form ("README.TXT").
std::u16string shortDisplay(const ShortName& name);

// The short name that stands for `longName` exactly (upper-case 8.3 with
// characters a short name may hold), if there is one.
bool exactShortName(const std::u16string& longName, ShortName& out);

// A short name for a long one, "BASIS~N.EXT", the first that `taken` refuses.
ShortName generatedShortName(const std::u16string& longName, const std::function<bool(const ShortName&)>& taken);

uint8_t shortNameChecksum(const ShortName& name);

// Whether a long name may be stored (length, characters).
bool validLongName(const std::u16string& name);

}  // namespace hdk::fat
