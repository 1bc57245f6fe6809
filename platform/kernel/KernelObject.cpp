#include "KernelObject.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "win32/errors.h"

namespace hdk::kernel {

bool KernelObject::close() {
  ObjectTable::Lock lock(table_);
  if (!table_.get(ref_)) return true;
  table_.dropHolder(ref_.index);
  return true;
}

std::shared_ptr<KernelObject> findKernelObject(HANDLE handle, Kind kind) {
  auto object = findHandleAs<KernelObject>(handle);
  if (!object || (kind != Kind::Free && object->kind() != kind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object;
}

HANDLE handleFor(ObjectTable& table, ObjectRef ref, Kind kind) {
  return addHandle(std::make_shared<KernelObject>(table, ref, kind));
}

uint32_t waitingThreads(HANDLE handle) {
  auto object = findKernelObject(handle, Kind::Free);
  if (!object) return 0;
  ObjectTable::Lock lock(object->table());
  Slot* slot = object->table().get(object->ref());
  return slot ? slot->waiters : 0;
}

namespace {
bool nameTooLong(std::u16string_view name) {
  if (name.size() <= kMaxNameLength) return false;
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return true;
}
}  // namespace

HANDLE createObject(Kind kind, const WCHAR* name, const std::function<bool(Slot&)>& initialise) {
  std::u16string_view text = name ? std::u16string_view(name) : std::u16string_view();
  if (nameTooLong(text)) return nullptr;
  ObjectTable& table = ObjectTable::current();
  ObjectRef ref;
  DWORD outcome = ERROR_SUCCESS;
  {
    ObjectTable::Lock lock(table);
    int32_t existing = text.empty() ? -1 : table.findNamed(text);
    if (existing >= 0) {
      Slot& slot = table.at(static_cast<uint32_t>(existing));
      if (slot.kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      table.addHolder(static_cast<uint32_t>(existing));
      ref = ObjectRef{static_cast<uint32_t>(existing), slot.generation};
      outcome = ERROR_ALREADY_EXISTS;
    } else {
      int32_t index = table.allocate(kind, text);
      if (index < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      Slot& slot = table.at(static_cast<uint32_t>(index));
      ref = ObjectRef{static_cast<uint32_t>(index), slot.generation};
      if (!initialise(slot)) {
        table.dropHolder(static_cast<uint32_t>(index));  // the initialiser set the error
        return nullptr;
      }
    }
  }
  HANDLE handle = handleFor(table, ref, kind);
  SetLastError(outcome);
  return handle;
}

HANDLE openObject(Kind kind, const WCHAR* name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string_view text(name);
  if (nameTooLong(text)) return nullptr;
  ObjectTable& table = ObjectTable::current();
  ObjectRef ref;
  {
    ObjectTable::Lock lock(table);
    int32_t existing = text.empty() ? -1 : table.findNamed(text);
    if (existing < 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    Slot& slot = table.at(static_cast<uint32_t>(existing));
    if (slot.kind != kind) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    table.addHolder(static_cast<uint32_t>(existing));
    ref = ObjectRef{static_cast<uint32_t>(existing), slot.generation};
  }
  HANDLE handle = handleFor(table, ref, kind);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

namespace {

// The mutexes the thread owns; its destructor runs when the thread ends
// (also for the main thread at exit) and abandons what is still owned.
struct OwnedMutexes {
  struct Owned {
    ObjectTable* table;
    ObjectRef ref;
  };
  std::vector<Owned> owned;

  ~OwnedMutexes() { abandonAll(); }

  void abandonAll() {
    uint32_t tid = currentTid();
    for (Owned& entry : owned) {
      ObjectTable::Lock lock(*entry.table);
      Slot* slot = entry.table->get(entry.ref);
      if (!slot || slot->ownerPid != currentPid() || slot->ownerTid != tid) continue;
      slot->ownerPid = 0;
      slot->ownerTid = 0;
      slot->recursion = 0;
      slot->abandoned = 1;
      entry.table->changed(*slot);
    }
    owned.clear();
  }
};

thread_local OwnedMutexes ownedMutexes;

}  // namespace

void abandonMutexesOfThisThread() { ownedMutexes.abandonAll(); }

void noteMutexAcquired(ObjectTable& table, ObjectRef ref) {
  ownedMutexes.owned.push_back({&table, ref});
}

void noteMutexReleased(ObjectTable& table, ObjectRef ref) {
  auto& owned = ownedMutexes.owned;
  auto found = std::find_if(owned.begin(), owned.end(), [&](const OwnedMutexes::Owned& entry) {
    return entry.table == &table && entry.ref.index == ref.index && entry.ref.generation == ref.generation;
  });
  if (found != owned.end()) owned.erase(found);
}

}  // namespace hdk::kernel
