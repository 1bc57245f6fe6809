#pragma once
// 23.038 6.1.2.1.1 packing of 7-bit characters into octets, and hexadecimal
// text of octets. Characters are taken as GSM default-alphabet codes; the
// ASCII letters, digits and most punctuation share their codes with ASCII.

#include <optional>
#include <string>
#include <string_view>

namespace hdk::sim {

std::string packSeptets(std::string_view septets);
// The first `count` septets of packed octets; nothing if they are too few.
std::optional<std::string> unpackSeptets(std::string_view octets, std::size_t count);
std::string toHex(std::string_view octets);
// Nothing is returned for odd lengths or non-hex digits.
bool fromHex(std::string_view hex, std::string& octets);

}  // namespace hdk::sim
