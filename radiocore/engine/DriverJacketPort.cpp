// The jacket's port among the platform's active drivers.
#include "Driver.h"

#include "JacketRegistry.h"
#include "win32/registry.h"
#include "win32/strings.h"

namespace {

constexpr WCHAR kActiveDrivers[] = u"Drivers\\Active";
constexpr DWORD kMaxValueBytes = 200;

// A string value of at most 200 bytes; empty when missing, too long or not text.
void readText(HKEY key, const WCHAR* name, WCHAR (&text)[kMaxValueBytes / sizeof(WCHAR) + 1]) {
  DWORD type = 0;
  DWORD size = kMaxValueBytes;
  text[0] = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    text[0] = 0;
    return;
  }
  text[size / sizeof(WCHAR)] = 0;
}

}  // namespace

bool Driver::isJacketPort(const WCHAR* portName) {
  if (portName == nullptr) return false;
  HKEY active = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kActiveDrivers, 0, KEY_READ, &active) != ERROR_SUCCESS) return false;
  bool isJacket = false;
  for (DWORD index = 0;; ++index) {
    WCHAR subKeyName[MAX_PATH];
    DWORD nameChars = MAX_PATH;
    if (RegEnumKeyExW(active, index, subKeyName, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY entry = nullptr;
    if (RegOpenKeyExW(active, subKeyName, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
    WCHAR pnpId[kMaxValueBytes / sizeof(WCHAR) + 1];
    readText(entry, u"PnpId", pnpId);
    // Built-in drivers carry no identity and are listed first: they are passed
    // over, so that the search reaches the jacket's entry.
    if (pnpId[0] != 0 && lstrcmpW(pnpId, kJacketPnpId) == 0) {
      WCHAR name[kMaxValueBytes / sizeof(WCHAR) + 1];
      readText(entry, u"Name", name);
      isJacket = lstrcmpW(name, portName) == 0;
      RegCloseKey(entry);
      break;
    }
    RegCloseKey(entry);
  }
  RegCloseKey(active);
  return isJacket;
}
