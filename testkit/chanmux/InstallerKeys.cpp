#include "InstallerKeys.h"

#include <stdexcept>

#include "DriverRegistration.h"
#include "win32/errors.h"
#include "win32/registry.h"

namespace chanmux::testing {
namespace {

HKEY createKey(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create a registry key");
  return key;
}

void setDword(HKEY key, const char16_t* name, uint32_t value) {
  const BYTE data[] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                       static_cast<BYTE>(value >> 24)};
  RegSetValueExW(key, name, 0, REG_DWORD, data, sizeof data);
}

}  // namespace

void seedInstallerKeys() {
  // The installer's own registration on the jacket's card port as the
  // platform names it. The card's key is left out: it keeps the platform's
  // serial driver off the card, and each test hands the card to the driver
  // it runs.
  if (RegisterMultiplexerDriver(u"COM5:") != ERROR_SUCCESS || WriteVirtualPortKeys() != ERROR_SUCCESS)
    throw std::runtime_error("cannot write the installer's registry keys");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kJacketCardKey);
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
