// What a cell-broadcast page's data coding scheme (23.038, CBS coding groups)
// means for its text. In text mode the modem passes 8-bit and UCS2 data as
// hexadecimal digits (27.005); decodePage turns them back into characters.
#pragma once

#include <string>

#include "UserDataText.h"

namespace CbsDataCoding {

using Alphabet = UserDataText::Alphabet;

// The alphabet of a data coding scheme. Reserved codings count as the GSM
// default alphabet, as 23.038 asks; compressed and WAP-defined data cannot be
// decoded here.
Alphabet alphabetOf(int codingScheme);

// The page's text: unchanged for the GSM default alphabet, and for data that
// is not the hexadecimal form its scheme announces (an odd count of digits,
// another character, half a UCS2 character); otherwise the decoded octets,
// each 8-bit octet one character, each UCS2 pair (big-endian) one character.
// UCS2 with a language indication loses the two octets of the packed
// language code that lead the data.
std::u16string decodePage(int codingScheme, const std::u16string& text);

}  // namespace CbsDataCoding
