// A stand-in for the jacket's flash-disk driver ("DSK1:") in the update
// engine's tests: it keeps only the write protection, switched by the
// platform's protect and unprotect codes, and records it in the registry
// ("HKLM\Test\FlashDisk" "Writable") for the test to read.
#include "hdk/ModuleExports.h"
#include "win32/errors.h"
#include "win32/flashdisk.h"
#include "win32/kernel.h"
#include "win32/registry.h"

namespace {

void record(DWORD writable) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Test\\FlashDisk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, u"Writable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&writable), sizeof writable);
  RegCloseKey(key);
}

}  // namespace

extern "C" {

DWORD_PTR DSK_Init(DWORD_PTR) {
  record(0);
  return 1;
}
BOOL DSK_Deinit(DWORD_PTR) { return TRUE; }
DWORD_PTR DSK_Open(DWORD_PTR context, DWORD, DWORD) { return context; }
BOOL DSK_Close(DWORD_PTR) { return TRUE; }
BOOL DSK_IOControl(DWORD_PTR, DWORD code, PBYTE in, DWORD inSize, PBYTE, DWORD, PDWORD) {
  if (code == IOCTL_DISK_PROTECT) {
    record(0);
    return TRUE;
  }
  if (code == IOCTL_DISK_UNPROTECT && in && inSize == 4 && *reinterpret_cast<DWORD*>(in) == DISK_UNPROTECT_GUARD) {
    record(1);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // extern "C"

HDK_EXPORT_TABLE(HDK_EXPORT("DSK_Init", DSK_Init), HDK_EXPORT("DSK_Deinit", DSK_Deinit),
                 HDK_EXPORT("DSK_Open", DSK_Open), HDK_EXPORT("DSK_Close", DSK_Close),
                 HDK_EXPORT("DSK_IOControl", DSK_IOControl));
