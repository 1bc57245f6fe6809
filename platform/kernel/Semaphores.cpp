#include "KernelObject.h"
#include "win32/kernel.h"

using namespace hdk::kernel;

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return createObject(Kind::Semaphore, name, [&](Slot& slot) {
    slot.count = initialCount;
    slot.maximum = maximumCount;
    return true;
  });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  auto object = findKernelObject(semaphore, Kind::Semaphore);
  if (!object) return FALSE;
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ObjectTable::Lock lock(object->table());
  Slot* slot = object->table().get(object->ref());
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (releaseCount > slot->maximum - slot->count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount) *previousCount = slot->count;
  slot->count += releaseCount;
  object->table().changed(*slot);
  return TRUE;
}
