// The dialling prefixes number comparison uses, as the main preferences keep
// them: the international prefix ("+" and the country code), and the national
// prefix when the country has one.
#pragma once

#include "win32/types.h"

struct DialingPrefixes {
  WCHAR international[8] = {};
  bool hasNational = false;
  WCHAR national[10] = {};
};

DialingPrefixes currentDialingPrefixes();
