#include <cstring>

#include "FileErrors.h"
#include "LocaleTable.h"
#include "LocaleText.h"
#include "hdk/HandheldSettings.h"
#include "win32/locale.h"
#include "win32/registry.h"

namespace {

constexpr LCID kEnglishUnitedStates = 0x0409;
constexpr WCHAR kUserInternationalKey[] = u"Control Panel\\International";
// Registry texts longer than this are no picture a user set.
constexpr DWORD kMaxUserTextBytes = 160;

using hdk::failWith;

// The digit-group separator by language: a comma for the languages that
// write one, a full stop or a no-break space for the others.
const char16_t* thousandSeparator(LCID locale) {
  switch (PRIMARYLANGID(locale)) {
    case 0x07: case 0x06: case 0x0A: case 0x10: case 0x13: case 0x16: case 0x08: case 0x1F: return u".";
    case 0x0C: case 0x05: case 0x0B: case 0x1D: case 0x14: case 0x15: case 0x19: case 0x0E: return u"\u00A0";
    default: return u",";
  }
}

const char16_t* longDate(LCID locale) {
  return PRIMARYLANGID(locale) == 0x09 && (locale & 0xFFFF) != 0x0809 ? u"dddd, MMMM dd, yyyy" : u"dd MMMM yyyy";
}

const char16_t* field(const hdk::locales::LocaleRecord& record, LCTYPE type) {
  switch (type) {
    case LOCALE_STHOUSAND: return thousandSeparator(record.lcid);
    case LOCALE_SLONGDATE: return longDate(record.lcid);
    case LOCALE_ICOUNTRY: return record.countryCode;
    case LOCALE_SABBREVCTRYNAME: return record.countryAbbreviation;
    case LOCALE_SENGCOUNTRY: return record.countryName;
    case LOCALE_SENGLANGUAGE: return record.languageName;
    case LOCALE_SSHORTDATE: return record.shortDate;
    case LOCALE_STIMEFORMAT: return record.timeFormat;
    case LOCALE_S1159: return record.amMarker;
    case LOCALE_S2359: return record.pmMarker;
    default: return nullptr;
  }
}

const WCHAR* userValueName(LCTYPE type) {
  switch (type) {
    case LOCALE_SSHORTDATE: return u"sShortDate";
    case LOCALE_STIMEFORMAT: return u"sTimeFormat";
    case LOCALE_S1159: return u"s1159";
    case LOCALE_S2359: return u"s2359";
    default: return nullptr;
  }
}

bool userText(LCTYPE type, std::u16string& text) {
  const WCHAR* name = userValueName(type);
  if (!name) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserInternationalKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  WCHAR value[kMaxUserTextBytes / 2 + 1] = {};
  DWORD kind = 0, size = kMaxUserTextBytes;
  LONG rc = RegQueryValueExW(key, name, nullptr, &kind, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || kind != REG_SZ) return false;
  value[size / 2] = 0;  // a value stored without its zero still ends here
  text = value;
  return true;
}

}  // namespace

namespace hdk::locales {

bool localeText(LCID locale, LCTYPE type, std::u16string& text) {
  bool own = (type & LOCALE_NOUSEROVERRIDE) != 0;
  type &= ~LOCALE_NOUSEROVERRIDE;
  LCID user = GetUserDefaultLCID();
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT) locale = user;
  const auto* record = findLocale(locale);
  const char16_t* stored = record ? field(*record, type) : nullptr;
  if (!stored) return false;
  if (!own && (locale & 0xFFFF) == (user & 0xFFFF) && userText(type, text)) return true;
  text = stored;
  return true;
}

}  // namespace hdk::locales

LCID GetUserDefaultLCID() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, hdk::settings::kInternationalKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return kEnglishUnitedStates;
  }
  DWORD value = 0, type = 0, size = sizeof value;
  LONG rc = RegQueryValueExW(key, hdk::settings::kLcid, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : kEnglishUnitedStates;
}

LCID GetSystemDefaultLCID() { return GetUserDefaultLCID(); }

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  std::u16string text;
  if (!hdk::locales::localeText(locale, type, text) || size < 0 || (size > 0 && !data)) {
    return failWith(ERROR_INVALID_PARAMETER);
  }
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) return failWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(data, text.c_str(), static_cast<size_t>(needed) * sizeof(WCHAR));
  return needed;
}
