#include "FailingAllocation.h"

#include <new>

namespace {

// Only the arming thread's allocations count: the library's other threads
// allocate as usual.
thread_local std::size_t failingSize = 0;
thread_local int succeedingLeft = 0;

bool mustFail(std::size_t size) {
  if (failingSize == 0 || size != failingSize) return false;
  if (succeedingLeft > 0) {
    --succeedingLeft;
    return false;
  }
  return true;
}

}  // namespace

FailingAllocation::FailingAllocation(std::size_t size, int succeeding) {
  failingSize = size;
  succeedingLeft = succeeding;
}

FailingAllocation::~FailingAllocation() { failingSize = 0; }

// The program's one nothrow allocation: as the standard library's, unless armed.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (mustFail(size)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
