#include <bitset>
#include <mutex>

#include "win32/kernel.h"

namespace {
constexpr DWORD kTlsSlots = 64;
std::mutex guard;
std::bitset<kTlsSlots> used;
thread_local LPVOID values[kTlsSlots];
}  // namespace

DWORD TlsAlloc() {
  std::lock_guard lock(guard);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    if (!used[i]) {
      used[i] = true;
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
  std::lock_guard lock(guard);
  if (index >= kTlsSlots || !used[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  used[index] = false;
  return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
  if (index >= kTlsSlots) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Callers tell a stored null from a failure by the last error.
  SetLastError(ERROR_SUCCESS);
  return values[index];
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  if (index >= kTlsSlots) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  values[index] = value;
  return TRUE;
}
