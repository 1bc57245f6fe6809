#include "IpcAreaLocks.h"

namespace ipc {
namespace {

struct Section {
  Section() { InitializeCriticalSection(&section); }
  ~Section() { DeleteCriticalSection(&section); }
  CRITICAL_SECTION section;
};

}  // namespace

CRITICAL_SECTION* requestAreaLock() {
  static Section instance;
  return &instance.section;
}

CRITICAL_SECTION* callbackAreaLock() {
  static Section instance;
  return &instance.section;
}

}  // namespace ipc
