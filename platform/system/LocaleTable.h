// The locales the handheld knows: for each identifier the country's calling
// code (ITU-T E.164), its three-letter abbreviation, the English names, and
// its short-date and time pictures with the two time markers.
#pragma once

#include "win32/locale.h"

namespace hdk::locales {

struct LocaleRecord {
  LCID lcid;
  const char16_t* countryCode;
  const char16_t* countryAbbreviation;
  const char16_t* countryName;
  const char16_t* languageName;
  const char16_t* shortDate;
  const char16_t* timeFormat;
  const char16_t* amMarker;
  const char16_t* pmMarker;
};

// The record of a locale (sort order bits ignored), or null.
const LocaleRecord* findLocale(LCID lcid);

}  // namespace hdk::locales
