// Rules of the SIM entry editor that need no window.
#pragma once

#include <string>

#include "win32/types.h"

namespace phonebook {

// A typed character the phone-number edit takes: control characters, "+"
// and the digits.
bool IsPhoneNumberCharacter(WCHAR character);
// Text set into the phone-number edit: its leading run of "0123456789+".
std::u16string LeadingNumber(const std::u16string& text);

enum class EntryCheck { Ok, EmptyName, EmptyNumber, IndexOutOfRange, TargetEmpty };

// The checks of OK in the entry editor, in their order. `index` is 1-based;
// `freeEntry` (editing on the SIM list page) allows an empty name or number
// and any index in range; `targetHasName` tells whether the entry at the
// chosen index has a name.
EntryCheck CheckEntry(const std::u16string& name, const std::u16string& number, int index, int size, bool freeEntry,
                      bool targetHasName);

// A name as the SIM can store it: a character the message alphabet cannot
// carry, and the quote that would end the AT parameter, are dropped; at most
// `limit` characters are kept.
std::u16string SimStorableName(const std::u16string& name, int limit, WCHAR (*toSendable)(WCHAR));

}  // namespace phonebook
