/*
 * Takes a snapshot of the dialling prefixes from the main preferences; without preferences both
 * stay empty and hasNational false.
 */
#include "DialingPrefixes.h"

#include "MainPreferencesImpl.h"
#include "win32/strings.h"

DialingPrefixes currentDialingPrefixes() {
  DialingPrefixes prefixes;
  MainPreferencesImpl* preferences = MainPreferencesImpl::get();
  if (preferences == nullptr) return prefixes;
  if (const WCHAR* international = preferences->getInternationalPrefix()) {
    // The size counts the zero, so at most 7 characters are kept.
    lstrcpynW(prefixes.international, international, 8);
  }
  prefixes.hasNational = preferences->hasNationalPrefix();
  if (const WCHAR* national = preferences->getNationalPrefix()) lstrcpynW(prefixes.national, national, 10);
  return prefixes;
}
