// Rules of the network-settings pages that need no window: the call-barring
// combo items, the texts of the forwarding edits, and what a forward-to
// number may be.
#pragma once

#include <string>

#include "CallBarring.h"
#include "win32/types.h"

namespace carrierset {

// Combo item of a barring status and back; -1 / status 0 for none.
int BarringItem(bool incoming, GSM::CallBarring::Status status);
GSM::CallBarring::Status BarringStatus(bool incoming, int item);
int BarringItemCount(bool incoming);
// The string id of a combo item's text.
UINT BarringItemText(bool incoming, int item);

enum class TextClass { Number = 2, Off = 3, Unknown = 0 };

// "off" for an empty text or `offText`, "unknown" for `unknownText`.
TextClass ClassOf(const std::u16string& text, const std::u16string& offText, const std::u16string& unknownText);
// A number of digits, with a "+" only first (and not alone) and the
// separators "(", ")", "-", "/", "x" anywhere but last.
bool IsValidForwardNumber(const std::u16string& text);
// The "+" and the digits of a valid number, as the network takes it.
std::u16string DialDigits(const std::u16string& text);

// A barring password as the network takes it: digits only, not empty.
bool IsValidBarringPassword(const std::u16string& password);

}  // namespace carrierset
