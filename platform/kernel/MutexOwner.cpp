#include "hdk/MutexOwner.h"

#include "KernelObject.h"

using namespace hdk::kernel;

namespace hdk {

DWORD mutexOwnerProcess(HANDLE mutex) {
  auto object = findKernelObject(mutex, Kind::Mutex);
  if (!object) return 0;
  ObjectTable& table = object->table();
  ObjectTable::Lock lock(table);
  Slot* slot = table.get(object->ref());
  if (!slot || slot->recursion == 0) return 0;
  if (table.abandonIfOwnerDead(*slot)) return 0;
  return slot->ownerPid > 0 ? static_cast<DWORD>(slot->ownerPid) : 0;
}

}  // namespace hdk
