// The flash manager's protected handheld information: the one record callers
// read, built from the handheld's settings.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/errors.h"
#include "win32/hostutil.h"

namespace {

// The version text of the settings, cut to fit the record's field.
std::u16string versionText() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Platform\\ProtectedInfo", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  WCHAR text[64] = {};
  DWORD type = 0, size = sizeof text - sizeof(WCHAR);
  LONG error = RegQueryValueExW(key, u"Version", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  if (error != ERROR_SUCCESS || type != REG_SZ) return {};
  std::u16string version(text, std::min<size_t>(size / sizeof(WCHAR), std::char_traits<WCHAR>::length(text)));
  version.resize(std::min<size_t>(version.size(), VLM_HM_INFO_VERSION_CHARS - 1));
  return version;
}

}  // namespace

extern "C" BOOL VlmReadProtectedHMInfo(DWORD selector, LPVOID buffer, DWORD size) {
  if (selector != VLM_HM_INFO_HANDHELD || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (size < VLM_HM_INFO_SIZE) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::vector<uint8_t> record(VLM_HM_INFO_SIZE, 0);
  std::u16string version = versionText();
  for (size_t i = 0; i < version.size(); ++i) {
    record[VLM_HM_INFO_VERSION_OFFSET + 2 * i] = static_cast<uint8_t>(version[i] & 0xFF);
    record[VLM_HM_INFO_VERSION_OFFSET + 2 * i + 1] = static_cast<uint8_t>(version[i] >> 8);
  }
  std::memcpy(buffer, record.data(), record.size());
  return TRUE;
}
