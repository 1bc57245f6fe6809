// UTF-8 (host file names, ELF symbols) to and from the UTF-16 texts of the
// platform calls.
#pragma once

#include <string>
#include <string_view>

namespace hdk::resources {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace hdk::resources
