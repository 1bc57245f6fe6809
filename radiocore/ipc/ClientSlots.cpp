#include "ClientSlots.h"

#include <bitset>
#include <mutex>
#include <string>

namespace ipc {
namespace {

std::u16string slotName(int index) {
  std::u16string name = u"Halcyon Deck IPC Client ";
  for (char c : std::to_string(index + 1)) name += static_cast<char16_t>(c);
  return name;
}

// A mutex is recursive: a thread that already holds a slot for one client
// would take it again for the next. The slots this process holds are
// remembered so that each client gets one of its own.
std::mutex heldGuard;
std::bitset<kClientSlots> heldHere;

// Never below 0: a count some process wrote wrongly is not made worse.
void giveBack(volatile LONG* clientCount) {
  LONG value = *clientCount;
  while (value > 0) {
    LONG seen = InterlockedCompareExchange(clientCount, value - 1, value);
    if (seen == value) return;
    value = seen;
  }
}

}  // namespace

ClientSlot::~ClientSlot() { release(); }

void ClientSlot::claim(volatile LONG* clientCount) {
  for (int i = 0; i < kClientSlots && !mutex_; ++i) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, slotName(i).c_str());
    if (!mutex) continue;
    DWORD taken = WaitForSingleObject(mutex, 0);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) {
      CloseHandle(mutex);
      continue;
    }
    {
      std::lock_guard<std::mutex> guard(heldGuard);
      if (heldHere[static_cast<size_t>(i)]) {
        ReleaseMutex(mutex);  // this thread's own, taken again
        CloseHandle(mutex);
        continue;
      }
      heldHere[static_cast<size_t>(i)] = true;
    }
    if (taken == WAIT_ABANDONED) giveBack(clientCount);
    mutex_ = mutex;
    index_ = i;
  }
}

bool ClientSlot::release() {
  if (!mutex_) return true;
  bool released = ReleaseMutex(mutex_) != FALSE;
  CloseHandle(mutex_);
  mutex_ = nullptr;
  {
    std::lock_guard<std::mutex> guard(heldGuard);
    heldHere[static_cast<size_t>(index_)] = false;
  }
  index_ = -1;
  return released;
}

ClientSlotWatch::ClientSlotWatch() {
  for (int i = 0; i < kClientSlots; ++i) slots_[static_cast<size_t>(i)] = CreateMutexW(nullptr, FALSE, slotName(i).c_str());
}

ClientSlotWatch::~ClientSlotWatch() {
  for (HANDLE slot : slots_) {
    if (slot) CloseHandle(slot);
  }
}

void ClientSlotWatch::reap(volatile LONG* clientCount) {
  for (HANDLE slot : slots_) {
    if (!slot) continue;
    DWORD taken = WaitForSingleObject(slot, 0);
    if (taken == WAIT_ABANDONED) giveBack(clientCount);
    if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) ReleaseMutex(slot);
  }
}

}  // namespace ipc
