#pragma once
// 27.007 +CSCS: the character set of texts between the host and the modem.
// The modem keeps texts (phone book, USSD, own number) as 23.038 default
// alphabet codes, with 0x1B before a code of the extension table; "GSM"
// passes them as they are, "IRA" (T.50) as their ASCII characters, "UCS2" as
// four hexadecimal digits per UTF-16 unit.

#include <optional>
#include <string>
#include <string_view>

namespace hdk::sim {

enum class CharacterSet { Gsm, Ira, Ucs2 };

std::optional<CharacterSet> characterSetNamed(std::string_view name);
const char* characterSetName(CharacterSet set);

// A stored text as the host gets it. A character IRA cannot show becomes '?'.
std::string toHostText(std::string_view stored, CharacterSet set);
// A host text as the modem stores it; nothing when it is malformed or holds a
// character the default alphabet lacks.
std::optional<std::string> fromHostText(std::string_view host, CharacterSet set);

}  // namespace hdk::sim
