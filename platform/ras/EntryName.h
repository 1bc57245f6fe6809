// The rule for phone-book entry names: the name becomes a registry key under
// the book, so a name must not reach outside its own key.
#pragma once

#include <string_view>

namespace hdk::ras {

bool validEntryName(std::u16string_view name);

}  // namespace hdk::ras
