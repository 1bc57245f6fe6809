// WaitForSingleObject and WaitForMultipleObjects over the handheld's object
// table: check every object under the table lock, take the first (or all)
// that are signalled, else sleep on the table's condition until something
// changes, the clock's deadline comes, or an owner may have died.
#include <time.h>

#include <algorithm>
#include <vector>

#include "KernelObject.h"
#include "ThreadControl.h"
#include "hdk/Clock.h"
#include "win32/kernel.h"

using namespace hdk::kernel;

namespace {

// How often a wait looks for a mutex owner that died without a word.
constexpr uint64_t kOwnerCheckNs = 50'000'000;
// Longest single sleep, so that a switch of the clock's mode is noticed.
constexpr uint64_t kSliceNs = 1'000'000'000;

uint64_t hostNowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

struct Waited {
  ObjectRef ref;
  Kind kind;
  uint64_t pulseSeen;
};

class Wait {
 public:
  Wait(ObjectTable& table, std::vector<Waited> objects) : table_(table), objects_(std::move(objects)) {}

  // True when object `i` could be taken now; an auto-reset pulse that went to
  // another waiter moves this waiter on to the new generation.
  bool ready(Slot& slot, Waited& waited) {
    switch (slot.kind) {
      case Kind::Event:
        if (slot.signalled) return true;
        if (slot.pulseGeneration != waited.pulseSeen) {
          if (slot.manualReset || slot.pulseTickets > 0) return true;
          waited.pulseSeen = slot.pulseGeneration;
        }
        return false;
      case Kind::Mutex:
        table_.abandonIfOwnerDead(slot);
        return slot.ownerPid == 0 || (slot.ownerPid == currentPid() && slot.ownerTid == currentTid());
      case Kind::Semaphore:
        return slot.count > 0;
      case Kind::Thread:
      case Kind::Process:
        return slot.signalled != 0;
      default:
        return false;
    }
  }

  // Takes object `i` (it is ready); returns true when it was an abandoned mutex.
  bool take(Slot& slot, Waited& waited) {
    switch (slot.kind) {
      case Kind::Event:
        if (slot.signalled) {
          if (!slot.manualReset) slot.signalled = 0;
        } else if (!slot.manualReset) {
          --slot.pulseTickets;
        }
        waited.pulseSeen = slot.pulseGeneration;
        return false;
      case Kind::Mutex: {
        if (slot.ownerPid != 0) {
          ++slot.recursion;
          return false;
        }
        slot.ownerPid = currentPid();
        slot.ownerTid = currentTid();
        slot.ownerStartTime = currentStartTime();
        slot.recursion = 1;
        bool abandoned = slot.abandoned != 0;
        slot.abandoned = 0;
        noteMutexAcquired(table_, waited.ref);
        return abandoned;
      }
      case Kind::Semaphore:
        --slot.count;
        return false;
      default:
        return false;
    }
  }

  DWORD run(bool waitAll, uint64_t deadline) {
    ObjectTable::Lock lock(table_);
    std::vector<Slot*> slots(objects_.size());
    for (size_t i = 0; i < objects_.size(); ++i) {
      slots[i] = table_.get(objects_[i].ref);
      if (!slots[i] || slots[i]->kind == Kind::Mapping) return failed(ERROR_INVALID_HANDLE);
    }
    for (size_t i = 0; i < objects_.size(); ++i) {
      objects_[i].pulseSeen = slots[i]->pulseGeneration;
      ++slots[i]->waiters;
    }
    try {
      DWORD result = loop(lock, slots, waitAll, deadline);
      leave();
      return result;
    } catch (...) {
      leave();  // TerminateThread unwinds through here
      throw;
    }
  }

 private:
  void leave() {
    // The count stays with the place even when the object was freed meanwhile.
    for (const Waited& waited : objects_) {
      Slot& slot = table_.at(waited.ref.index);
      --slot.waiters;
      if (table_.get(waited.ref)) slot.pulseTickets = std::min(slot.pulseTickets, slot.waiters);
    }
  }

  DWORD failed(DWORD error) {
    SetLastError(error);
    return WAIT_FAILED;
  }

  DWORD loop(ObjectTable::Lock& lock, std::vector<Slot*>& slots, bool waitAll, uint64_t deadline) {
    for (;;) {
      bool ownedElsewhere = false;
      for (size_t i = 0; i < objects_.size(); ++i) {
        slots[i] = table_.get(objects_[i].ref);
        if (!slots[i]) return failed(ERROR_INVALID_HANDLE);
        if (slots[i]->kind == Kind::Mutex && slots[i]->ownerPid != 0 && slots[i]->ownerPid != currentPid())
          ownedElsewhere = true;
      }
      if (waitAll) {
        bool all = true;
        for (size_t i = 0; i < objects_.size() && all; ++i) all = ready(*slots[i], objects_[i]);
        if (all) {
          DWORD result = WAIT_OBJECT_0;
          for (size_t i = 0; i < objects_.size(); ++i) {
            if (take(*slots[i], objects_[i]) && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
          }
          return result;
        }
      } else {
        for (size_t i = 0; i < objects_.size(); ++i) {
          if (!ready(*slots[i], objects_[i])) continue;
          bool abandoned = take(*slots[i], objects_[i]);
          return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
        }
      }
      checkTermination();
      if (deadline != hdk::clock::kNoDeadline && hdk::clock::now() >= deadline) return WAIT_TIMEOUT;

      uint64_t now = hostNowNs();
      uint64_t wake = now + (ownedElsewhere ? kOwnerCheckNs : kSliceNs);
      auto host = hdk::clock::hostDeadline(deadline);
      if (host != std::chrono::steady_clock::time_point::max()) {
        auto hostNs = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(host.time_since_epoch()).count());
        wake = std::min(wake, hostNs);
      }
      lock.wait(objects_.size() == 1 ? slots[0] : nullptr, std::max<uint64_t>(wake, 1));
    }
  }

  ObjectTable& table_;
  std::vector<Waited> objects_;
};

DWORD waitFor(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  uint64_t deadline = hdk::clock::deadlineAfter(milliseconds);
  std::vector<Waited> objects;
  ObjectTable* table = nullptr;
  for (DWORD i = 0; i < count; ++i) {
    auto object = findKernelObject(handles[i], Kind::Free);
    if (!object) return WAIT_FAILED;
    if (table && table != &object->table()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    table = &object->table();
    if (waitAll) {
      for (const Waited& other : objects) {
        if (other.ref.index == object->ref().index) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
    }
    objects.push_back(Waited{object->ref(), object->kind(), 0});
  }
  checkTermination();
  Wait wait(*table, std::move(objects));
  return wait.run(waitAll != FALSE, deadline);
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) { return waitFor(1, &handle, FALSE, milliseconds); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return waitFor(count, handles, waitAll, milliseconds);
}
