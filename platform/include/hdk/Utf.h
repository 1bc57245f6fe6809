// Conversions between the device's UTF-16 texts and the host's UTF-8 (file
// names, command lines, tool output).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hdk {

// Empty optional when the text holds an unpaired surrogate.
std::optional<std::string> toUtf8(std::u16string_view text);

// Empty optional when the bytes are not well-formed UTF-8.
std::optional<std::u16string> toUtf16(std::string_view text);

// The length of a zero-terminated UTF-16 text.
size_t lengthOf(const char16_t* text);

}  // namespace hdk
