// The one case-folding rule of the platform: registry key and value names and
// object-store path components compare without regard to case, folding ASCII
// and Latin-1 letters (as the handheld's comparisons do for the texts the
// system uses).
#pragma once

#include <string>
#include <string_view>

namespace hdk {

// The upper-case form of one UTF-16 unit under the platform's folding.
char16_t foldChar(char16_t c);

// The whole text folded unit by unit.
std::u16string foldCase(std::u16string_view text);

bool equalsFolded(std::u16string_view a, std::u16string_view b);

}  // namespace hdk
