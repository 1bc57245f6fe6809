// The text of short-message and cell-broadcast user data that the modem passes
// in text mode as hexadecimal digits (27.005: 8-bit and UCS2 data, and data
// led by a user-data header), decoded as its data coding scheme (23.038) says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace UserDataText {

enum class Alphabet { kGsm7, kEightBit, kUcs2, kUndecodable };

// The alphabet of a short message's data coding scheme (23.038 section 4).
// Reserved codings count as the GSM default alphabet; compressed data cannot
// be decoded here.
Alphabet alphabetOfMessage(int codingScheme);

// The octets of a text of hexadecimal digit pairs; none for any other text.
std::optional<std::vector<unsigned char>> octetsOfHex(const std::u16string& hex);

// The characters of 8-bit or UCS2 data given as hexadecimal digits, after the
// first `skip` octets (a header): each 8-bit octet one character, each UCS2
// pair (high octet first) one character. None when the text is not that form
// (an odd count of digits, another character, half a UCS2 character, fewer
// octets than the header) or the alphabet is another.
std::optional<std::u16string> decodeHex(Alphabet alphabet, const std::u16string& hex, size_t skip);

// A message text as stored: 8-bit and UCS2 data decoded, a user-data header
// (first-octet bit TP-UDHI) left out; any other text unchanged.
std::u16string messageText(int codingScheme, int firstOctet, const std::u16string& text);

}  // namespace UserDataText
