#include "PlatformDialUpDirectory.h"

#include "DialUpConfig.h"
#include "DriverSettings.h"
#include "win32/files.h"
#include "win32/registry.h"

namespace chanmux {
namespace {
// prv.dat holds a few short records; anything larger is not the applet's file.
constexpr DWORD kMaxPrvFile = 64 * 1024;
}  // namespace

std::optional<std::u16string> PlatformDialUpDirectory::entryName(uint16_t index) {
  HANDLE file = CreateFileW(u"\\Windows\\prv.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<uint8_t> content(kMaxPrvFile);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, content.data(), kMaxPrvFile, &read, nullptr);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  content.resize(read);
  return findEntryName(content, index);
}

bool PlatformDialUpDirectory::hasPhoneBookEntry(std::u16string_view name) {
  HKEY key = nullptr;
  const std::u16string path = u"Comm\\RasBook\\" + std::u16string(name);
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<std::vector<uint8_t>> PlatformDialUpDirectory::deviceConfig(std::u16string_view name) {
  return readDeviceConfigValue(std::u16string(name));
}

}  // namespace chanmux
