// Wide-string formatting, string helpers and code-page conversions with the
// Win32 meaning. In wide format strings %s is a WCHAR string and %S a narrow
// one (the opposite of the C library's swprintf), %c a WCHAR; %ld/%lu/%lx are
// 32-bit (the handheld's long); %I64d/%lld are 64-bit; %hs/%ls force narrow or
// wide. wsprintf has no floating point; swprintf and _snwprintf have %f/%e/%g.
#pragma once

#include <cstdarg>

#include "win32/types.h"

// Formats into `buffer`, which Win32 limits to 1024 characters including the
// terminating zero. Returns the characters written (without the zero).
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
// Unbounded, as the handheld's swprintf(buffer, format, ...).
int swprintf(WCHAR* buffer, const WCHAR* format, ...);
int vswprintf(WCHAR* buffer, const WCHAR* format, va_list args);
// Writes at most `count` characters; returns -1 when the text did not fit (the
// buffer then holds `count` characters and no terminating zero).
int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
// Reads %d %i %u %x %ld %lu %s (WCHAR, up to white space) %c %n and literal
// characters; returns the fields assigned, or -1 (EOF) for input ending first.
int swscanf(const WCHAR* input, const WCHAR* format, ...);
#define wsprintf wsprintfW
#define wvsprintf wvsprintfW

// Zero-terminated WCHAR strings. Case-insensitive forms fold ASCII and Latin-1.
int lstrlenW(LPCWSTR text);
LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source);
// Copies at most count-1 characters and always terminates (count > 0).
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int count);
LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source);
int lstrcmpW(LPCWSTR first, LPCWSTR second);
int lstrcmpiW(LPCWSTR first, LPCWSTR second);
int _wcsicmp(const WCHAR* first, const WCHAR* second);
int _wcsnicmp(const WCHAR* first, const WCHAR* second, size_t count);
LPWSTR CharLowerW(LPWSTR text);
LPWSTR CharUpperW(LPWSTR text);
#define lstrlen lstrlenW
#define lstrcpy lstrcpyW
#define lstrcpyn lstrcpynW
#define lstrcat lstrcatW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW

// Code pages: the system (ANSI) code page is Windows-1252, the OEM code page 437.
#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_DEFAULTCHAR 0x00000040u
#define WC_NO_BEST_FIT_CHARS 0x00000400u
#define WC_ERR_INVALID_CHARS 0x00000080u
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_FLAGS 1004L

// Length -1 means zero-terminated (the zero is converted and counted); an
// output size of 0 asks for the size needed. Too small a buffer fails with 122.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR destination,
                        int destinationLength);
// Characters the code page lacks become `defaultChar` (default '?') and set
// *usedDefaultChar (both only for the single-byte code pages).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR destination,
                        int destinationLength, LPCSTR defaultChar, BOOL* usedDefaultChar);
