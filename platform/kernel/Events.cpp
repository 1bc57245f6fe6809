#include <algorithm>

#include "KernelObject.h"
#include "win32/kernel.h"

using namespace hdk::kernel;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return createObject(Kind::Event, name, [&](Slot& slot) {
    slot.manualReset = manualReset ? 1 : 0;
    slot.signalled = initialState ? 1 : 0;
    return true;
  });
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) { return openObject(Kind::Event, name); }

namespace {

template <class Change>
BOOL changeEvent(HANDLE event, Change change) {
  auto object = findKernelObject(event, Kind::Event);
  if (!object) return FALSE;
  ObjectTable::Lock lock(object->table());
  Slot* slot = object->table().get(object->ref());
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  change(*slot);
  object->table().changed(*slot);
  return TRUE;
}

}  // namespace

BOOL SetEvent(HANDLE event) {
  return changeEvent(event, [](Slot& slot) { slot.signalled = 1; });
}

BOOL ResetEvent(HANDLE event) {
  return changeEvent(event, [](Slot& slot) { slot.signalled = 0; });
}

BOOL PulseEvent(HANDLE event) {
  return changeEvent(event, [](Slot& slot) {
    // Waiters remember the generation they started under; a newer one tells
    // them a pulse came while they waited. A thread that starts waiting later
    // sees no change, so it is not released.
    if (slot.waiters > 0) {
      ++slot.pulseGeneration;
      if (!slot.manualReset) slot.pulseTickets = std::min(slot.pulseTickets + 1, slot.waiters);
    }
    slot.signalled = 0;
  });
}
