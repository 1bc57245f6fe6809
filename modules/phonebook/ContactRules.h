// Rules of the contact browser that need no window: the alphabet bar's
// letters and geometry, and the numbers of a contact.
#pragma once

#include <string>

#include "Contact.h"
#include "win32/types.h"

namespace phonebook {

constexpr int kLetterButtons = 9;
extern const WCHAR* const kLetterTexts[kLetterButtons];

// The letter a button sends at `position` of its text ("#" stands for 0,
// no letter); `position` advances cyclically over the text's three letters.
WCHAR TakeLetter(const WCHAR* text, int& position);

// Left and right edge of letter button `index` (0 to 8) in a 240-pixel row:
// each starts one pixel left of the previous one's right edge.
void LetterButtonSpan(int index, int& left, int& right);

// The contact's number of that kind; null when it has none.
const WCHAR* NumberOfKind(GSM::Contact* contact, GSM::PhoneNumber::Id kind);
// The number of the contact's current kind ("" when none).
std::u16string DefaultNumber(GSM::Contact* contact);
// How many numbers of a real kind (not 12) the contact has.
int RealNumberCount(GSM::Contact* contact);

// The menu id of a number kind and back (-1 / kind 12 when none).
UINT KindMenuId(GSM::PhoneNumber::Id kind);
GSM::PhoneNumber::Id KindOfMenuId(UINT id);

}  // namespace phonebook
