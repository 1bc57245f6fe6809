// Locales: the handheld's default locale and what the platform knows of each
// locale it supports (country code and abbreviation, names, the date and time
// pictures), and dates and times formatted by them.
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
#define LOCALE_SSHORTDATE 0x001Fu
#define LOCALE_SLONGDATE 0x0020u
#define LOCALE_STHOUSAND 0x000Fu
#define LOCALE_STIMEFORMAT 0x1003u
#define LOCALE_S1159 0x0028u
#define LOCALE_S2359 0x0029u
// Or-ed into a type or a formatting flag: the locale's own pictures, not
// what the user set.
#define LOCALE_NOUSEROVERRIDE 0x80000000u

#define DATE_SHORTDATE 0x00000001u
#define DATE_LONGDATE 0x00000002u

#define TIME_NOMINUTESORSECONDS 0x00000001u
#define TIME_NOSECONDS 0x00000002u
#define TIME_NOTIMEMARKER 0x00000004u
#define TIME_FORCE24HOURFORMAT 0x00000008u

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

// The user's own pictures and markers, over the locale's, for the user's
// default locale: REG_SZ values "sShortDate", "sTimeFormat", "s1159" and
// "s2359" of HKEY_CURRENT_USER "Control Panel\International".

// Formats `date` (the local time when null) by the picture `format`, or by
// the locale's short-date picture when `format` is null (DATE_SHORTDATE), its
// long-date picture with DATE_LONGDATE.
// Pictures: d dd (day), ddd dddd (English day names), M MM (month), MMM MMMM
// (English month names), y yy yyyy (year), text in single quotes ('' is a
// quote). Returns the length with the zero, as GetLocaleInfoW; 0 with
// ERROR_INVALID_PARAMETER for a date the calendar does not hold or an unknown
// locale, ERROR_INVALID_FLAGS for flags that do not go together.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR text, int size);
// Formats the time of `time` (the local time when null) by the picture
// `format`, or by the locale's time picture when null. Pictures: h hh (12-hour),
// H HH (24-hour), m mm, s ss, t (first character of the marker) tt, quoted
// text. TIME_NOSECONDS and TIME_NOMINUTESORSECONDS leave out those fields,
// TIME_NOTIMEMARKER the marker, each with the separator before it;
// TIME_FORCE24HOURFORMAT counts the hours to 24.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR text, int size);
#define GetDateFormat GetDateFormatW
#define GetTimeFormat GetTimeFormatW
