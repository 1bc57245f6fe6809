// Reading back what the setup library wrote, as raw typed bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/registry.h"

// Equality covers the type as well as the bytes, so a DWORD never equals a text that happens to
// have the same bytes.
struct StoredValue {
  DWORD type = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const StoredValue&) const = default;
};

// Nothing comes back for a missing key, a missing value or one of more than 1024 bytes. Cutting
// the buffer to the returned size lets the comparison cover exactly the stored bytes.
inline std::optional<StoredValue> storedValue(const std::u16string& key, const std::u16string& name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
  StoredValue value;
  value.bytes.resize(1024);
  DWORD size = 1024;
  LONG result = RegQueryValueExW(handle, name.c_str(), nullptr, &value.type, value.bytes.data(), &size);
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS) return std::nullopt;
  value.bytes.resize(size);
  return value;
}

// Text is stored as UTF-16, low byte first, with a two-byte terminator: "COM" becomes 43 00 4F 00
// 4D 00 00 00.
inline StoredValue text(const std::u16string& s) {
  StoredValue v{REG_SZ, {}};
  for (char16_t c : s) {
    v.bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    v.bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  v.bytes.push_back(0);
  v.bytes.push_back(0);
  return v;
}

// Low byte first: 41 becomes 29 00 00 00.
inline StoredValue dword(uint32_t n) {
  return StoredValue{REG_DWORD,
                     {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                      static_cast<uint8_t>(n >> 24)}};
}

inline bool keyExists(const std::u16string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}
