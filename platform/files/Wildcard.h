// File-name patterns of FindFirstFileW: '*' any run of characters, '?' one
// character, compared without regard to case. As on the handheld's desktop
// cousins, a name without a dot matches as if it ended in one, so "*.*"
// matches every name and "*." the names without an extension.
#pragma once

#include <string_view>

namespace hdk::files {

bool matchesWildcard(std::u16string_view pattern, std::u16string_view name);

}  // namespace hdk::files
