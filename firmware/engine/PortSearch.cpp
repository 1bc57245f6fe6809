#include "PortSearch.h"

#include "DriverKeys.h"
#include "DriverRegistration.h"
#include "ProductSettings.h"
#include "RegistryKey.h"
#include "win32/errors.h"
#include "win32/registry.h"
#include "win32/strings.h"

namespace {

constexpr DWORD kTextBytes = 522;

// The text value, when it is text and fits.
bool ReadText(HKEY key, LPCWSTR name, WCHAR (&text)[kTextBytes / 2 + 1]) {
  DWORD type = 0, size = kTextBytes;
  text[0] = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ) return false;
  text[size / 2] = 0;
  return true;
}

}  // namespace

ActivePorts FindActivePorts() {
  ActivePorts ports;
  HKEY active = nullptr;
  // A handheld without active drivers has no modem port either.
  LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active);
  ports.error = DWORD(status);
  for (DWORD i = 0; active; ++i) {
    WCHAR subkey[64];
    DWORD chars = 64;
    status = RegEnumKeyExW(active, i, subkey, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) {
      ports.error = DWORD(status);
      break;
    }
    HKEY entry = nullptr;
    if (RegOpenKeyExW(active, subkey, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
    WCHAR text[kTextBytes / 2 + 1];
    bool isMux = ReadText(entry, u"Key", text) && lstrcmpiW(text, kMultiplexerDriverKey) == 0;
    bool isCard = !isMux && ReadText(entry, u"PnpId", text) && lstrcmpiW(text, kJacketPnpId) == 0;
    if ((isMux || isCard) && ReadText(entry, u"Name", text)) {
      if (lstrlenW(text) >= int(kPortNameChars)) {
        ports.tooLong = true;
      } else {
        lstrcpyW(isMux ? ports.multiplexer : ports.card, text);
      }
    }
    RegCloseKey(entry);
  }
  if (active) RegCloseKey(active);
  return ports;
}

bool FindModemPort(LPWSTR name, bool* multiplexed) {
  *multiplexed = false;
  name[0] = 0;
  const ActivePorts ports = FindActivePorts();
  const WCHAR* muxPort = ports.multiplexer;
  const WCHAR* cardPort = ports.card;
  bool found = true;
  if (muxPort[0]) {
    lstrcpyW(name, muxPort);
    *multiplexed = true;
    WriteJacketCardKey();
  } else if (cardPort[0]) {
    lstrcpyW(name, cardPort);
    DeleteDriverKeys();
  } else {
    DeleteDriverKeys();
    found = false;
  }
  if (found)
    DeleteProductValue(kUpgradingFirmware);
  else
    SetProductDword(kUpgradingFirmware, 1);
  DeleteStartupShortcuts();
  SetLastError(found ? ERROR_SUCCESS : (ports.tooLong ? ERROR_INSUFFICIENT_BUFFER : ports.error));
  return found;
}
