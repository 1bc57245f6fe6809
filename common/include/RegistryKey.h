// One open registry key, owned: the handle closes when the object goes away.
// Every operation on a key that is not open does nothing and answers 0 or false.
#pragma once

#include "win32/registry.h"

class RegistryKey {
 public:
  // No key.
  RegistryKey() = default;
  // Opens the existing key `path` under a root (HKEY_LOCAL_MACHINE ...) or
  // under an open parent; the key stays closed when it does not exist.
  RegistryKey(HKEY root, LPCWSTR path);
  RegistryKey(const RegistryKey& parent, LPCWSTR subkey);
  // Creates the key, or opens it when it exists.
  RegistryKey(HKEY root, LPCWSTR path, LPWSTR keyClass, DWORD options, REGSAM access,
              LPSECURITY_ATTRIBUTES security);
  RegistryKey(const RegistryKey& parent, LPCWSTR subkey, LPWSTR keyClass, DWORD options, REGSAM access,
              LPSECURITY_ATTRIBUTES security);
  virtual ~RegistryKey();

  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  HKEY handle() const { return key_; }
  bool isOpen() const { return key_ != nullptr; }

  // False when no key was open or the close failed (the handle then stays).
  bool close();
  // 0 when the value is missing or not 4 bytes long.
  DWORD getDword(LPCWSTR name) const;
  // Reads a value of any type; `size` is the buffer's size in bytes on the
  // way in and what the platform reported on the way out, which is returned.
  DWORD getValue(LPCWSTR name, void* buffer, DWORD& size) const;
  bool setValue(LPCWSTR name, const void* data, DWORD size, DWORD type);
  // A REG_SZ value of the text with its zero.
  bool setText(LPCWSTR name, LPCWSTR text);
  // True when the key can be queried and has neither subkeys nor values.
  bool isEmpty() const;
  bool deleteValue(LPCWSTR name);
  bool deleteSubkey(LPCWSTR name);

 protected:
  HKEY key_ = nullptr;
};
