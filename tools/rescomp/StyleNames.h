// The style names a resource script may write in STYLE lines and controls
// (WS_CHILD, ES_AUTOHSCROLL ...), with their values from the platform's headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hdk::rescomp {

std::optional<uint32_t> styleNamed(const std::string& name);
// The common controls' names alone (also found by styleNamed).
std::optional<uint32_t> commonControlStyleNamed(const std::string& name);

}  // namespace hdk::rescomp
