// The locales the handheld knows: for each identifier the country's calling
// code (ITU-T E.164), its three-letter abbreviation and the English names.
#pragma once

#include "win32/locale.h"

namespace hdk::locales {

struct LocaleRecord {
  LCID lcid;
  const char16_t* countryCode;
  const char16_t* countryAbbreviation;
  const char16_t* countryName;
  const char16_t* languageName;
};

// The record of a locale (sort order bits ignored), or null.
const LocaleRecord* findLocale(LCID lcid);

}  // namespace hdk::locales
