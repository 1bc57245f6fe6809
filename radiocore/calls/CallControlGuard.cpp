#include "CallControlGuard.h"

#include <atomic>

#include "win32/kernel.h"

namespace {

constexpr DWORD kGuardMs = 2000;

std::atomic<bool> stamped{false};
std::atomic<DWORD> lastOperation{0};

}  // namespace

bool isCallControlGuardActive() {
  if (!stamped) return false;
  // Tick counts wrap; the unsigned difference is taken modulo 2^32.
  return GetTickCount() - lastOperation.load() <= kGuardMs;
}

void markCallControlOperation() {
  lastOperation = GetTickCount();
  stamped = true;
}
