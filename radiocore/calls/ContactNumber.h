// A contact's default number and exact text comparison, as the call services
// use them.
#pragma once

#include "Contact.h"

// Null when the contact has no number of its default kind.
const WCHAR* defaultNumberOf(GSM::Contact& contact);
// Case-sensitive, character by character.
bool sameText(const WCHAR* a, const WCHAR* b);
