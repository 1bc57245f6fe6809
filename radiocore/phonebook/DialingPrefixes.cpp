#include "DialingPrefixes.h"

#include "CountryCodes.h"
#include "win32/strings.h"

DialingPrefixes currentDialingPrefixes() {
  DialingPrefixes prefixes;
  WCHAR code[8] = {};
  if (!GetCountryCode(GetUserDefaultLCID(), code, 8)) return prefixes;
  if (lstrlenW(code) + 1 < 7) {
    lstrcpyW(prefixes.international, u"+");
    lstrcatW(prefixes.international, code);
  } else {
    lstrcpynW(prefixes.international, code, 8);
  }
  WCHAR national[10] = {};
  if (GetCountryClass(GetUserDefaultLCID(), national, 10)) lstrcpynW(prefixes.national, national, 10);
  prefixes.hasNational = prefixes.national[0] != 0;
  return prefixes;
}
