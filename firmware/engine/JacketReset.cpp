#include "JacketReset.h"

#include <mutex>

#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/physmem.h"

namespace {

constexpr DWORD kWindowSize = 2048;
constexpr DWORD kResetRegister = 0x406;
constexpr BYTE kSequence[3] = {0x55, 0xAB, 0xAA};

std::mutex windowMutex;
PUCHAR window = nullptr;

PUCHAR ResetRegister() {
  std::lock_guard lock(windowMutex);
  if (!window) {
    SetProcPermissions(DWORD(-1));
    LPVOID reserved = VirtualAlloc(nullptr, kWindowSize, MEM_RESERVE, PAGE_NOACCESS);
    if (!reserved) return nullptr;
    if (!VirtualCopy(reserved, reinterpret_cast<LPVOID>(uintptr_t(kPcCardAttributeBase >> 8)), kWindowSize,
                     PAGE_READWRITE | PAGE_NOCACHE | PAGE_PHYSICAL)) {
      DWORD error = GetLastError();
      VirtualFree(reserved, 0, MEM_RELEASE);
      SetLastError(error);
      return nullptr;
    }
    window = static_cast<PUCHAR>(reserved);
  }
  return window + kResetRegister;
}

void BusyWait(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= milliseconds) Sleep(0);
}

}  // namespace

BOOL ResetJacket() {
  PUCHAR reg = ResetRegister();
  if (!reg) return FALSE;
  for (BYTE b : kSequence) WRITE_REGISTER_UCHAR(reg, b);
  return TRUE;
}

BOOL ResetJacketPaced() {
  PUCHAR reg = ResetRegister();
  if (!reg) return FALSE;
  static constexpr DWORD kAfter[3] = {10, 10, 5};
  BusyWait(256);
  for (int i = 0; i < 3; ++i) {
    WRITE_REGISTER_UCHAR(reg, kSequence[i]);
    BusyWait(kAfter[i]);
  }
  return TRUE;
}
