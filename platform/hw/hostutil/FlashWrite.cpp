// Writing to the handheld's flash: allowed or not, kept where every process
// (and the flash-disk driver) sees the same state.
#include "win32/errors.h"
#include "win32/hostutil.h"

namespace {

constexpr const WCHAR* kStateKey = u"Platform\\Hostutil";
constexpr const WCHAR* kFlashWrite = u"FlashWrite";

BOOL setFlashWrite(DWORD allowed) {
  HKEY key = nullptr;
  LONG error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kStateKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (error == ERROR_SUCCESS) {
    error = RegSetValueExW(key, kFlashWrite, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&allowed), sizeof allowed);
    RegCloseKey(key);
  }
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

}  // namespace

extern "C" {

BOOL PPC_EnableFlashWrite() { return setFlashWrite(1); }
BOOL PPC_DisableFlashWrite() { return setFlashWrite(0); }

}  // extern "C"
