// The international country code and the national dialling prefix of a locale.
#pragma once

#include "win32/locale.h"
#include "win32/types.h"

// The locale's country code (at least 6 characters of buffer); on failure the
// buffer is emptied and false returned.
bool GetCountryCode(LCID locale, LPWSTR buffer, int size);
// The national dialling prefix of the locale's country (at least 4 characters
// of buffer): false when the country cannot be read; true with an empty text
// for a country that is not in the table.
bool GetCountryClass(LCID locale, LPWSTR buffer, int size);
// The prefix of a three-letter country abbreviation, or null.
LPCWSTR NationalPrefixOf(LPCWSTR countryAbbreviation);
