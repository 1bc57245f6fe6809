#include <cstring>
#include <string_view>

#include "LocaleTable.h"
#include "hdk/HandheldSettings.h"
#include "win32/locale.h"
#include "win32/registry.h"

namespace {

constexpr LCID kEnglishUnitedStates = 0x0409;

int failWith(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return 0;
}

const char16_t* field(const hdk::locales::LocaleRecord& record, LCTYPE type) {
  switch (type) {
    case LOCALE_ICOUNTRY: return record.countryCode;
    case LOCALE_SABBREVCTRYNAME: return record.countryAbbreviation;
    case LOCALE_SENGCOUNTRY: return record.countryName;
    case LOCALE_SENGLANGUAGE: return record.languageName;
    default: return nullptr;
  }
}

}  // namespace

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
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT) locale = GetUserDefaultLCID();
  const auto* record = hdk::locales::findLocale(locale);
  const char16_t* text = record ? field(*record, type) : nullptr;
  if (!text || size < 0 || (size > 0 && !data)) return failWith(ERROR_INVALID_PARAMETER);
  int needed = static_cast<int>(std::u16string_view(text).size()) + 1;
  if (size == 0) return needed;
  if (size < needed) return failWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(data, text, static_cast<size_t>(needed) * sizeof(WCHAR));
  return needed;
}
