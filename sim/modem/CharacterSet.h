#pragma once
// 27.007 +CSCS: the character set of texts between the host and the modem.
// The modem keeps texts (phone book, USSD, own number) as 23.038 default
// alphabet codes, with 0x1B before a code of the extension table; "GSM"
// passes them as they are, "IRA" (T.50) as their ASCII characters, "8859-1"
// as Latin-1 octets, "UCS2" as four hexadecimal digits per UTF-16 unit and
// "HEX" as two hexadecimal digits per code, unconverted.

#include <optional>
#include <string>
#include <string_view>

namespace hdk::sim {

enum class CharacterSet { Gsm, Ira, Latin1, Ucs2, Hex };

std::optional<CharacterSet> characterSetNamed(std::string_view name);
const char* characterSetName(CharacterSet set);

// The sets +CSCS offers, as its test command lists them.
const char* characterSetList();

// A stored text as the host gets it. A character IRA or 8859-1 cannot show
// becomes '?'.
std::string toHostText(std::string_view stored, CharacterSet set);
// A host text as the modem stores it; nothing when it is malformed or holds a
// character the default alphabet lacks.
std::optional<std::string> fromHostText(std::string_view host, CharacterSet set);

// Default-alphabet codes as Unicode, and back: nothing when the text holds
// a character the alphabet lacks.
std::u16string unicodeFromDefaultAlphabet(std::string_view stored);
std::optional<std::string> defaultAlphabetFromUnicode(std::u16string_view text);

}  // namespace hdk::sim
