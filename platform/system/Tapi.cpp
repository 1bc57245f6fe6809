#include <string>

#include "win32/registry.h"
#include "win32/strings.h"
#include "win32/tapi.h"

namespace {

constexpr char16_t kProvidersKey[] = u"Comm\\TAPI\\Providers";

}  // namespace

LONG lineAddProvider(LPCWSTR providerFileName, HWND owner, LPDWORD permanentProviderId) {
  if (!providerFileName || !*providerFileName || !permanentProviderId) return LINEERR_INVALPARAM;
  HKEY providers = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProvidersKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &providers,
                      nullptr) != ERROR_SUCCESS)
    return LINEERR_OPERATIONFAILED;
  DWORD highest = 0;
  LONG result = 0;
  for (DWORD i = 0;; ++i) {
    WCHAR name[32];
    DWORD chars = 32;
    if (RegEnumKeyExW(providers, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY entry = nullptr;
    if (RegOpenKeyExW(providers, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
    WCHAR file[261] = {};
    DWORD size = sizeof file - sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(entry, u"FileName", nullptr, &type, reinterpret_cast<BYTE*>(file), &size) == ERROR_SUCCESS &&
        lstrcmpiW(file, providerFileName) == 0)
      result = LINEERR_NOMULTIPLEINSTANCE;
    RegCloseKey(entry);
    DWORD id = 0;
    for (const WCHAR* c = name; *c >= u'0' && *c <= u'9'; ++c) id = id * 10 + DWORD(*c - u'0');
    if (id > highest) highest = id;
  }
  if (result == 0) {
    const DWORD id = highest + 1;
    const std::u16string name = [id] {
      std::u16string digits;
      for (DWORD n = id; n; n /= 10) digits.insert(digits.begin(), char16_t(u'0' + n % 10));
      return digits;
    }();
    HKEY entry = nullptr;
    const std::u16string file(providerFileName);
    const DWORD ownerValue = DWORD(reinterpret_cast<uintptr_t>(owner));
    if (RegCreateKeyExW(providers, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry, nullptr) !=
            ERROR_SUCCESS ||
        RegSetValueExW(entry, u"FileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       DWORD((file.size() + 1) * sizeof(WCHAR))) != ERROR_SUCCESS ||
        RegSetValueExW(entry, u"Owner", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ownerValue),
                       sizeof ownerValue) != ERROR_SUCCESS)
      result = LINEERR_OPERATIONFAILED;
    if (entry) RegCloseKey(entry);
    if (result == 0) *permanentProviderId = id;
  }
  RegCloseKey(providers);
  return result;
}
