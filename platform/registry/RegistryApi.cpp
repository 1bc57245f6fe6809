// The Win32 registry calls over the handheld's registry database.
#include <cstring>

#include "KeyPath.h"
#include "Registry.h"
#include "hdk/Text.h"
#include "win32/registry.h"

using hdk::registry::KeyId;
using hdk::registry::Registry;
using hdk::registry::RegistryStore;

namespace {

LONG checkValueName(LPCWSTR name, std::u16string& out) {
  out = name ? std::u16string(name) : std::u16string();
  return out.size() > hdk::registry::kMaxNameChars ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Hands a value's bytes to a caller's buffer with the size rules every query
// shares: the size alone when no buffer is given, ERROR_MORE_DATA with the
// needed size when the buffer is short.
LONG deliver(const std::vector<uint8_t>& bytes, LPBYTE data, LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  if (!dataSize) return ERROR_SUCCESS;
  auto needed = static_cast<DWORD>(bytes.size());
  if (data && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed) std::memcpy(data, bytes.data(), needed);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

// Copies a name with its terminator into a caller's buffer of *chars
// characters; on success *chars is the name's length without the terminator.
LONG deliverName(const std::u16string& name, LPWSTR buffer, LPDWORD chars) {
  if (!buffer || !chars) return ERROR_INVALID_PARAMETER;
  if (*chars < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = 0;
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::vector<std::u16string> path;
  if (LONG rc = hdk::registry::splitKeyPath(subKey, path); rc != ERROR_SUCCESS) return rc;
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId from, found;
    if (!registry.resolve(key, from)) return ERROR_INVALID_HANDLE;
    bool created = false;
    LONG rc = store.createKey(from, path, found, created);
    if (rc != ERROR_SUCCESS) return rc;
    *result = registry.add(found);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::vector<std::u16string> path;
  if (LONG rc = hdk::registry::splitKeyPath(subKey, path); rc != ERROR_SUCCESS) return rc;
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId from, found;
    if (!registry.resolve(key, from)) return ERROR_INVALID_HANDLE;
    LONG rc = store.findKey(from, path, found);
    if (rc == ERROR_SUCCESS) *result = registry.add(found);
    return rc;
  });
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore&) -> LONG {
    return registry.remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  std::u16string valueName;
  if (LONG rc = checkValueName(name, valueName); rc != ERROR_SUCCESS) return rc;
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId id;
    if (!registry.resolve(key, id)) return ERROR_INVALID_HANDLE;
    hdk::registry::Value value;
    LONG rc = store.queryValue(id, valueName, value);
    if (rc != ERROR_SUCCESS) return rc;
    if (type) *type = value.type;
    return deliver(value.data, data, dataSize);
  });
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::u16string valueName;
  if (LONG rc = checkValueName(name, valueName); rc != ERROR_SUCCESS) return rc;
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId id;
    if (!registry.resolve(key, id)) return ERROR_INVALID_HANDLE;
    return store.setValue(id, valueName, type, data, dataSize);
  });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
  std::u16string valueName;
  if (LONG rc = checkValueName(name, valueName); rc != ERROR_SUCCESS) return rc;
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId id;
    if (!registry.resolve(key, id)) return ERROR_INVALID_HANDLE;
    return store.deleteValue(id, valueName);
  });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  std::vector<std::u16string> path;
  if (LONG rc = hdk::registry::splitKeyPath(subKey, path); rc != ERROR_SUCCESS) return rc;
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId id;
    if (!registry.resolve(key, id)) return ERROR_INVALID_HANDLE;
    return store.deleteKey(id, path);
  });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD, LPWSTR keyClass,
                   LPDWORD classChars, LPFILETIME lastWriteTime) {
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId id;
    if (!registry.resolve(key, id)) return ERROR_INVALID_HANDLE;
    std::u16string found;
    LONG rc = store.enumKey(id, index, found);
    if (rc != ERROR_SUCCESS) return rc;
    rc = deliverName(found, name, nameChars);
    if (rc != ERROR_SUCCESS) return rc;
    if (keyClass && classChars && *classChars) keyClass[0] = 0;
    if (classChars) *classChars = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize) {
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId id;
    if (!registry.resolve(key, id)) return ERROR_INVALID_HANDLE;
    hdk::registry::Value value;
    LONG rc = store.enumValue(id, index, value);
    if (rc != ERROR_SUCCESS) return rc;
    rc = deliverName(value.name, valueName, valueNameChars);
    if (rc != ERROR_SUCCESS) return rc;
    if (type) *type = value.type;
    return deliver(value.data, data, dataSize);
  });
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD, LPDWORD subKeys,
                      LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                      LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, LPFILETIME lastWriteTime) {
  auto& registry = Registry::instance();
  return registry.with([&](RegistryStore& store) -> LONG {
    KeyId id;
    if (!registry.resolve(key, id)) return ERROR_INVALID_HANDLE;
    hdk::registry::KeyInfo info;
    LONG rc = store.queryInfo(id, info);
    if (rc != ERROR_SUCCESS) return rc;
    if (keyClass && classChars && *classChars) keyClass[0] = 0;
    if (classChars) *classChars = 0;
    if (subKeys) *subKeys = info.subKeys;
    if (maxSubKeyChars) *maxSubKeyChars = info.maxSubKeyChars;
    if (maxClassChars) *maxClassChars = 0;
    if (values) *values = info.values;
    if (maxValueNameChars) *maxValueNameChars = info.maxValueNameChars;
    if (maxValueBytes) *maxValueBytes = info.maxValueBytes;
    if (securityDescriptorBytes) *securityDescriptorBytes = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}
