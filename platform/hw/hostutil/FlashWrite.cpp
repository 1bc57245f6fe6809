// Writing to the jacket's flash disk, switched as the handheld maker's library
// does it: enabling asks the person first (the platform's flash-write
// question), then sends the disk driver its unprotect code; disabling sends
// the protect code, which also writes the driver's cache back.
#include "FlashWrite.h"

#include "hdk/Modules.h"
#include "win32/devices.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/flashdisk.h"
#include "win32/hostutil.h"
#include "win32/user.h"

namespace {

INT_PTR questionProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

BOOL sendToDisk(DWORD code, DWORD* guard) {
  HANDLE disk = CreateFileW(kFlashDiskDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (disk == INVALID_HANDLE_VALUE) return FALSE;  // the device manager's error stands
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(disk, code, guard, guard ? sizeof *guard : 0, nullptr, 0, &returned, nullptr);
  DWORD error = GetLastError();
  CloseHandle(disk);
  SetLastError(error);
  return ok;
}

}  // namespace

extern "C" {

BOOL PPC_EnableFlashWrite() {
  INT_PTR answer = DialogBoxParamW(hdk::thisModule(), MAKEINTRESOURCEW(IDD_FLASH_WRITE), nullptr,
                                   questionProcedure, 0);
  if (answer != IDOK) {
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  DWORD guard = DISK_UNPROTECT_GUARD;
  return sendToDisk(IOCTL_DISK_UNPROTECT, &guard);
}

BOOL PPC_DisableFlashWrite() { return sendToDisk(IOCTL_DISK_PROTECT, nullptr); }

}  // extern "C"
