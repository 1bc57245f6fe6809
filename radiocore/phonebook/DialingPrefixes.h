// The dialling prefixes number comparison uses, as the main preferences keep
// them: the international prefix ("+" and the country code), and the national
// prefix when the country has one.
//
// Seam: the main preferences do not exist yet, so the prefixes are read from
// the handheld's locale the way the main preferences read them. The main
// preferences replace the body (getInternationalPrefix, hasNationalPrefix,
// getNationalPrefix).
#pragma once

#include "win32/types.h"

struct DialingPrefixes {
  WCHAR international[8] = {};
  bool hasNational = false;
  WCHAR national[10] = {};
};

DialingPrefixes currentDialingPrefixes();
