// Locales: the handheld's default locale and what the platform knows of each
// locale it supports (country code and abbreviation, names).
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

using LCID = DWORD;
using LCTYPE = DWORD;
using LANGID = WORD;

#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u

#define LOCALE_ICOUNTRY 0x0005u
#define LOCALE_SENGCOUNTRY 0x1002u
#define LOCALE_SABBREVCTRYNAME 0x0007u
#define LOCALE_SENGLANGUAGE 0x1001u

#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3FF)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)
#define LANGIDFROMLCID(lcid) (static_cast<WORD>(lcid))

// The handheld's locale: DWORD "LCID" of HKEY_LOCAL_MACHINE
// "SOFTWARE\Microsoft\International"; English (United States), 0x0409, when
// the value is missing.
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

// Writes the text with its zero and returns its length in characters with the
// zero; a `size` of 0 asks for that length. 0 on failure: an unknown locale or
// type (ERROR_INVALID_PARAMETER), a buffer too small (ERROR_INSUFFICIENT_BUFFER).
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
#define GetLocaleInfo GetLocaleInfoW
