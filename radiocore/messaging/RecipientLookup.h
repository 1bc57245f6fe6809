// Finds the contact of the phone book that holds a number.
//
// Seam: the phone book's number lookup (GSM::PhoneBook::lookup) is not in the
// library yet; with no phone book no number is found. The phone book
// replaces it.
#pragma once

#include "RecipientFolder.h"

// True with the contact when the phone book holds the number.
bool lookupRecipient(const WCHAR* number, RecipientFolder::Contact& found);
