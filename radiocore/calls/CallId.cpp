/*
 * Counts call identifiers atomically; while generation is off, only the recorded thread gets 0.
 */
#include "CallId.h"

#include <atomic>

#include "win32/kernel.h"

namespace {

std::atomic<uint32_t> counter{0};
std::atomic<bool> generationOn{true};
std::atomic<DWORD> suspendedThread{0};

}  // namespace

uint32_t nextCallId() {
  if (!generationOn && suspendedThread == GetCurrentThreadId()) return 0;
  return ++counter;
}

bool setCallIdGeneration(bool on) {
  const bool old = generationOn.exchange(on);
  if (old && !on) suspendedThread = GetCurrentThreadId();
  return old;
}

void raiseCallIdCounter(uint32_t loaded) {
  uint32_t current = counter;
  // A failed exchange reloads current and tests again. Loading 7 over a counter of 3 sets 8, so
  // the next call gets 9.
  while (current <= loaded && !counter.compare_exchange_weak(current, loaded + 1)) {
  }
}
