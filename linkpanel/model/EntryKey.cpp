/*
 * Reads, writes and deletes the applet's two values under a phone-book entry's registry key. Each
 * call opens the key by name for itself, so there is no state between calls. Writing creates a
 * missing key, while reading and deleting only open it, so asking about an entry does not bring
 * its key into being.
 */
#include "EntryKey.h"

#include "ConnectionBlocks.h"
#include "RegistryKey.h"
#include "win32/errors.h"

namespace linkpanel {
namespace {

constexpr const WCHAR* kMarker = u"CreatedByHDC";
constexpr const WCHAR* kDeviceConfig = u"HDDevCfg";

RegistryKey openEntry(std::u16string_view name) { return RegistryKey(HKEY_CURRENT_USER, entryKeyPath(name).c_str()); }

RegistryKey createEntry(std::u16string_view name) {
  return RegistryKey(HKEY_CURRENT_USER, entryKeyPath(name).c_str(), nullptr, 0, KEY_ALL_ACCESS, nullptr);
}

// A query without buffers tests only that the value exists; type and content are not looked at, so
// a marker of 0 would count too.
bool hasValue(const RegistryKey& key, LPCWSTR value) {
  return key.isOpen() && RegQueryValueExW(key.handle(), value, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool deleteIfPresent(RegistryKey& key, LPCWSTR value) { return !hasValue(key, value) || key.deleteValue(value); }

}  // namespace

std::u16string entryKeyPath(std::u16string_view name) { return u"Comm\\RasBook\\" + std::u16string(name); }

bool writeEntryMarker(std::u16string_view name) {
  RegistryKey key = createEntry(name);
  const DWORD one = 1;
  return key.setValue(kMarker, &one, sizeof one, REG_DWORD);
}

bool writeEntryDeviceConfig(std::u16string_view name, std::span<const uint8_t> payload) {
  RegistryKey key = createEntry(name);
  return key.setValue(kDeviceConfig, payload.data(), static_cast<DWORD>(payload.size()), REG_BINARY);
}

bool deleteEntryValues(std::u16string_view name, bool deviceConfig) {
  RegistryKey key = openEntry(name);
  if (!key.isOpen()) return false;
  bool ok = true;
  // A failure here does not keep the marker from being tried as well.
  if (deviceConfig) ok = deleteIfPresent(key, kDeviceConfig) && ok;
  return deleteIfPresent(key, kMarker) && ok;
}

bool entryKeyExists(std::u16string_view name) { return openEntry(name).isOpen(); }

bool hasEntryMarker(std::u16string_view name) { return hasValue(openEntry(name), kMarker); }

// A value shorter than 644 bytes comes back at its own length, not padded.
std::optional<std::vector<uint8_t>> readEntryDeviceConfig(std::u16string_view name) {
  RegistryKey key = openEntry(name);
  if (!key.isOpen()) return std::nullopt;
  std::vector<uint8_t> value(kDevCfgSize);
  DWORD size = static_cast<DWORD>(value.size());
  const LONG rc = RegQueryValueExW(key.handle(), kDeviceConfig, nullptr, nullptr, value.data(), &size);
  // A longer value than the applet writes still gives its first 644 bytes.
  if (rc == ERROR_MORE_DATA) {
    // The registry does not promise usable data with ERROR_MORE_DATA, only the size. For 700
    // stored bytes the second query reads all 700 and the result is cut to 644.
    std::vector<uint8_t> whole(size);
    if (RegQueryValueExW(key.handle(), kDeviceConfig, nullptr, nullptr, whole.data(), &size) != ERROR_SUCCESS)
      return std::nullopt;
    whole.resize(kDevCfgSize);
    return whole;
  }
  if (rc != ERROR_SUCCESS) return std::nullopt;
  value.resize(size);
  return value;
}

}  // namespace linkpanel
