#include "RegistryKey.h"

#include <string_view>

namespace {

HKEY openKey(HKEY parent, LPCWSTR path) {
  HKEY key = nullptr;
  if (!parent || RegOpenKeyExW(parent, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

HKEY createKey(HKEY parent, LPCWSTR path, LPWSTR keyClass, DWORD options, REGSAM access,
               LPSECURITY_ATTRIBUTES security) {
  HKEY key = nullptr;
  if (!parent || RegCreateKeyExW(parent, path, 0, keyClass, options, access, security, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

}  // namespace

RegistryKey::RegistryKey(HKEY root, LPCWSTR path) : key_(openKey(root, path)) {}

RegistryKey::RegistryKey(const RegistryKey& parent, LPCWSTR subkey) : key_(openKey(parent.key_, subkey)) {}

RegistryKey::RegistryKey(HKEY root, LPCWSTR path, LPWSTR keyClass, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security)
    : key_(createKey(root, path, keyClass, options, access, security)) {}

RegistryKey::RegistryKey(const RegistryKey& parent, LPCWSTR subkey, LPWSTR keyClass, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security)
    : key_(createKey(parent.key_, subkey, keyClass, options, access, security)) {}

RegistryKey::~RegistryKey() { close(); }

bool RegistryKey::close() {
  if (!key_ || RegCloseKey(key_) != ERROR_SUCCESS) return false;
  key_ = nullptr;
  return true;
}

DWORD RegistryKey::getDword(LPCWSTR name) const {
  DWORD value = 0, size = sizeof value;
  if (!key_ || RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
                   ERROR_SUCCESS ||
      size != sizeof value) {
    return 0;
  }
  return value;
}

DWORD RegistryKey::getValue(LPCWSTR name, void* buffer, DWORD& size) const {
  if (!key_) return 0;
  RegQueryValueExW(key_, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &size);
  return size;
}

bool RegistryKey::setValue(LPCWSTR name, const void* data, DWORD size, DWORD type) {
  return key_ && RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool RegistryKey::setText(LPCWSTR name, LPCWSTR text) {
  if (!text) return false;
  auto bytes = static_cast<DWORD>((std::u16string_view(text).size() + 1) * sizeof(WCHAR));
  return setValue(name, text, bytes, REG_SZ);
}

bool RegistryKey::isEmpty() const {
  DWORD subkeys = 0, values = 0;
  if (!key_ || RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return subkeys == 0 && values == 0;
}

bool RegistryKey::deleteValue(LPCWSTR name) { return key_ && RegDeleteValueW(key_, name) == ERROR_SUCCESS; }

bool RegistryKey::deleteSubkey(LPCWSTR name) { return key_ && RegDeleteKeyW(key_, name) == ERROR_SUCCESS; }
