#include "KernelObject.h"
#include "win32/kernel.h"

using namespace hdk::kernel;

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  ObjectTable* owningTable = nullptr;
  ObjectRef owned;
  HANDLE handle = createObject(Kind::Mutex, name, [&](Slot& slot) {
    if (initialOwner) {
      slot.ownerPid = currentPid();
      slot.ownerTid = currentTid();
      slot.ownerStartTime = currentStartTime();
      slot.recursion = 1;
      owningTable = &ObjectTable::current();
      owned = ObjectRef{static_cast<uint32_t>(&slot - &owningTable->at(0)), slot.generation};
    }
    return true;
  });
  if (handle && owningTable) {
    DWORD error = GetLastError();
    noteMutexAcquired(*owningTable, owned);
    SetLastError(error);
  }
  return handle;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) { return openObject(Kind::Mutex, name); }

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = findKernelObject(mutex, Kind::Mutex);
  if (!object) return FALSE;
  ObjectTable& table = object->table();
  bool released = false;
  {
    ObjectTable::Lock lock(table);
    Slot* slot = table.get(object->ref());
    if (!slot) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (slot->ownerPid != currentPid() || slot->ownerTid != currentTid() || slot->recursion == 0) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--slot->recursion == 0) {
      slot->ownerPid = 0;
      slot->ownerTid = 0;
      slot->ownerStartTime = 0;
      released = true;
      table.changed(*slot);
    }
  }
  if (released) noteMutexReleased(table, object->ref());
  return TRUE;
}
