#include <string>

#include "win32/errors.h"
#include "win32/hostutil.h"

namespace {

// Registry calls return their error instead of setting it.
BOOL result(LONG error) {
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

}  // namespace

extern "C" {

BOOL ReadREGDW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, LPDWORD value) {
  if (!value) return result(ERROR_INVALID_PARAMETER);
  HKEY key = nullptr;
  LONG error = RegOpenKeyExW(root, keyPath, 0, KEY_READ, &key);
  if (error != ERROR_SUCCESS) return result(error);
  DWORD type = 0, read = 0, size = sizeof read;
  error = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&read), &size);
  RegCloseKey(key);
  if (error == ERROR_MORE_DATA || (error == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof read)))
    error = ERROR_INVALID_DATA;
  if (error == ERROR_SUCCESS) *value = read;
  return result(error);
}

BOOL WriteREGSZ(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, LPCWSTR text) {
  if (!text) return result(ERROR_INVALID_PARAMETER);
  HKEY key = nullptr;
  LONG error = RegCreateKeyExW(root, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (error != ERROR_SUCCESS) return result(error);
  auto bytes = static_cast<DWORD>((std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR));
  error = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  RegCloseKey(key);
  return result(error);
}

BOOL DeleteREGValue(HKEY root, LPCWSTR keyPath, LPCWSTR valueName) {
  HKEY key = nullptr;
  LONG error = RegOpenKeyExW(root, keyPath, 0, KEY_ALL_ACCESS, &key);
  if (error != ERROR_SUCCESS) return result(error);
  error = RegDeleteValueW(key, valueName);
  RegCloseKey(key);
  return result(error);
}

}  // extern "C"
