#include "InstallerKeys.h"

#include <stdexcept>

#include "win32/registry.h"

namespace chanmux::testing {
namespace {

HKEY createKey(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create a registry key");
  return key;
}

void setString(HKEY key, const char16_t* name, const std::u16string& text) {
  const auto* data = reinterpret_cast<const BYTE*>(text.c_str());
  RegSetValueExW(key, name, 0, REG_SZ, data, static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

void setDword(HKEY key, const char16_t* name, uint32_t value) {
  const BYTE data[] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                       static_cast<BYTE>(value >> 24)};
  RegSetValueExW(key, name, 0, REG_DWORD, data, sizeof data);
}

void seedPort(const std::u16string& path, uint32_t at, uint32_t gsm, uint32_t gprs) {
  HKEY key = createKey(HKEY_LOCAL_MACHINE, path);
  setDword(key, u"DeviceArrayIndex", 0);
  setDword(key, u"DLCI_AT", at);
  setDword(key, u"DLCI_GSM", gsm);
  setDword(key, u"DLCI_GPRS", gprs);
  setString(key, u"Key", path);
  RegCloseKey(key);
}

}  // namespace

void seedInstallerKeys() {
  seedPort(u"Drivers\\VirtCom", 1, 1, 1);
  seedPort(u"Drivers\\VirtCom2", 9, 9, 9);
  seedPort(u"Drivers\\VirtCom3", 17, 41, 49);
  HKEY rqm = createKey(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM");
  setString(rqm, u"DeviceID", kJacketDeviceId);
  setDword(rqm, u"DeviceArrayIndex", 1);
  RegCloseKey(rqm);
  // The modem entry the dial-up stack dials the jacket's entries through.
  HKEY modem = createKey(HKEY_LOCAL_MACHINE, u"ExtModems\\Velmor Halcyon Deck");
  setString(modem, u"Port", u"COM5:");
  setString(modem, u"FriendlyName", u"Velmor Halcyon Deck");
  // A typed entry, as the installer leaves it: the main program takes an
  // entry without its type for a broken one and removes it.
  setDword(modem, u"DeviceType", 1);
  RegCloseKey(modem);
}

void setMachineDword(const std::u16string& path, const std::u16string& name, uint32_t value) {
  HKEY key = createKey(HKEY_LOCAL_MACHINE, path);
  setDword(key, name.c_str(), value);
  RegCloseKey(key);
}

void setDeviceConfig(const std::u16string& entryName, const std::vector<uint8_t>& value) {
  HKEY key = createKey(HKEY_CURRENT_USER, u"Comm\\RasBook\\" + entryName);
  RegSetValueExW(key, u"HDDevCfg", 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
  RegCloseKey(key);
}

}  // namespace chanmux::testing
