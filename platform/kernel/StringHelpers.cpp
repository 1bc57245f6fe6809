// The lstr* family and the CRT's case-insensitive compares on WCHAR strings.
#include <string_view>

#include "hdk/Text.h"
#include "win32/strings.h"

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(std::u16string_view(text).size()) : 0; }

LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source) {
  LPWSTR out = destination;
  while ((*out++ = *source++) != 0) {
  }
  return destination;
}

LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int count) {
  if (count <= 0) return destination;
  int i = 0;
  for (; i < count - 1 && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source) {
  lstrcpyW(destination + lstrlenW(destination), source);
  return destination;
}

int lstrcmpW(LPCWSTR first, LPCWSTR second) {
  int result = std::u16string_view(first ? first : u"").compare(second ? second : u"");
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int lstrcmpiW(LPCWSTR first, LPCWSTR second) { return hdk::compareNoCase(first ? first : u"", second ? second : u""); }

int _wcsicmp(const WCHAR* first, const WCHAR* second) { return hdk::compareNoCase(first, second); }

int _wcsnicmp(const WCHAR* first, const WCHAR* second, size_t count) {
  std::u16string_view a(first), b(second);
  return hdk::compareNoCase(a.substr(0, count), b.substr(0, count));
}

LPWSTR CharLowerW(LPWSTR text) {
  for (WCHAR* c = text; *c; ++c) *c = hdk::foldCase(*c);
  return text;
}

LPWSTR CharUpperW(LPWSTR text) {
  for (WCHAR* c = text; *c; ++c) *c = hdk::upperCase(*c);
  return text;
}
