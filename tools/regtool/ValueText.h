// The command-line forms of registry values: the type names a person types
// and the text shown for each value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace hdk::regtool {

struct TypedBytes {
  DWORD type = 0;
  std::vector<uint8_t> bytes;
};

// "sz", "expand_sz", "multi_sz", "dword", "binary", "none" (any case, with or
// without a "REG_" prefix).
std::optional<DWORD> parseType(const std::string& name);
std::string typeName(DWORD type);

// The stored bytes for a value given as text: texts get their terminators
// (multi_sz takes one argument per string), dword takes decimal or 0x-hex,
// binary takes hex bytes ("0a 1b ff" or "0a1bff"). Empty when malformed.
std::optional<TypedBytes> parseValue(DWORD type, const std::vector<std::string>& args);

// One line of text for a stored value.
std::string formatValue(DWORD type, const std::vector<uint8_t>& bytes);

}  // namespace hdk::regtool
