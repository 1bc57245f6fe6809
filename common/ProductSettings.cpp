#include "ProductSettings.h"

#include "RegistryKey.h"

bool SetProductDword(LPCWSTR name, DWORD value) {
  RegistryKey key(HKEY_LOCAL_MACHINE, kProductKey, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr);
  return key.setValue(name, &value, sizeof value, REG_DWORD);
}

DWORD GetProductDword(LPCWSTR name) { return RegistryKey(HKEY_LOCAL_MACHINE, kProductKey).getDword(name); }

void DeleteProductValue(LPCWSTR name) {
  RegistryKey key(HKEY_LOCAL_MACHINE, kProductKey);
  if (!key.isOpen()) return;
  if (!key.deleteValue(name)) key.deleteSubkey(name);
  if (key.isEmpty()) {
    key.close();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kProductKey);
  }
}
