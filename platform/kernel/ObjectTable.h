// The handheld's table of kernel objects: one memory-mapped file in the
// handheld's directory, shared by all of its processes, guarded by one robust
// process-shared mutex. Every state change bumps a change counter of the
// object (and one of the table) and wakes the futex waiters on it; waiters
// recheck what they wait for. Futexes rather than process-shared condition
// variables, because a waiter killed inside a condition wait can leave the
// condition blocking every later broadcast; a killed futex waiter leaves
// nothing behind. Named and unnamed objects both live here, so one wait can
// mix them and a named object is visible to every process of the handheld
// and to no other.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "win32/types.h"

namespace hdk::kernel {

enum class Kind : uint32_t { Free = 0, Event, Mutex, Semaphore, Mapping, Thread, Process };

constexpr size_t kMaxNameLength = 260;  // MAX_PATH characters
constexpr size_t kMaxHolders = 32;      // processes holding one object
constexpr uint32_t kSlotCount = 4096;

// A process that holds references (handles, views, a running thread) to an object.
struct Holder {
  int32_t pid;
  uint32_t count;
  uint64_t startTime;  // tells a reused pid from the original process
};

struct Slot {
  Kind kind;
  uint32_t generation;  // bumped when the slot is freed, so stale handles fail
  uint32_t nameLength;
  WCHAR name[kMaxNameLength];

  // Events; threads and processes use `signalled` for "has ended".
  uint32_t manualReset;
  uint32_t signalled;
  uint64_t pulseGeneration;  // bumped by PulseEvent when threads wait
  uint32_t pulseTickets;     // auto-reset pulses not yet taken by a waiter
  uint32_t waiters;          // threads waiting on this object now
  uint32_t changes;          // futex word: bumped on every change

  // Mutexes: the owner thread, its process and how often it acquired it.
  int32_t ownerPid;
  uint32_t ownerTid;
  uint64_t ownerStartTime;
  uint32_t recursion;
  uint32_t abandoned;

  // Semaphores.
  int32_t count;
  int32_t maximum;

  // Mappings: the size asked for at creation and the backing file's number.
  uint64_t size;
  uint64_t fileId;

  // Threads and processes.
  uint32_t exitCode;
  int32_t processId;
  uint32_t terminateRequested;  // TerminateProcess asked for `terminateCode`
  uint32_t terminateCode;

  Holder holders[kMaxHolders];
};

struct Header {
  uint32_t magic;
  uint32_t version;
  uint32_t slotCount;
  uint32_t highWater;  // slots at and above it have never been used
  uint64_t nextFileId;
  pthread_mutex_t mutex;
  uint32_t changes;       // futex word of waits on several objects
  uint32_t multiWaiters;  // threads sleeping on it
};

constexpr size_t kTableBytes = sizeof(Header) + sizeof(Slot) * kSlotCount;

// A reference to an object from this process: slot index plus generation.
struct ObjectRef {
  uint32_t index = 0;
  uint32_t generation = 0;
};

class ObjectTable {
 public:
  // The table of the current handheld (hdk::deviceDirectory()), attached on
  // first use; a test that switches handhelds gets the new one.
  static ObjectTable& current();
  // The handheld in this directory is gone: its table is let go.
  static void detach(const std::filesystem::path& deviceDirectory);

  // RAII lock of the table; recovers the mutex when its holder died.
  class Lock {
   public:
    explicit Lock(ObjectTable& table);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    // Releases the table until `single` (or, when null, any object) changes
    // or the host monotonic time reaches `hostNs` (0: without limit).
    void wait(Slot* single, uint64_t hostNs);

   private:
    ObjectTable& table_;
  };

  // Under the lock:
  Slot* get(ObjectRef ref);  // null when the object is gone
  Slot& at(uint32_t index) { return slots_[index]; }
  // The live object with this name, or -1. Objects whose holders all died are
  // freed on the way.
  int32_t findNamed(std::u16string_view name);
  // A fresh slot of `kind` held once by this process; -1 when the table is full.
  int32_t allocate(Kind kind, std::u16string_view name);
  void addHolder(uint32_t index);
  // Frees the object when no process holds it any more.
  void dropHolder(uint32_t index);
  // Wakes the waiters of one object, or of all objects.
  void changed(Slot& slot);
  void changedAll();
  uint64_t newFileId() { return header_->nextFileId++; }

  // The host file that backs a mapping.
  std::filesystem::path mappingPath(uint64_t fileId) const;
  const std::filesystem::path& directory() const { return directory_; }

  // Frees objects held only by dead processes and abandons mutexes owned by
  // them. Called under the lock.
  void collectDead();

  // Mutex owned by a thread or process that is gone: mark it abandoned.
  // Returns true when that happened.
  bool abandonIfOwnerDead(Slot& slot);

 private:
  explicit ObjectTable(const std::filesystem::path& directory);
  void release(Slot& slot);
  bool holdersAlive(Slot& slot);

  std::filesystem::path directory_;
  Header* header_ = nullptr;
  Slot* slots_ = nullptr;
};

// Process identity used for holders and mutex owners.
int32_t currentPid();
uint64_t currentStartTime();
uint32_t currentTid();
// True when the process `pid` that started at `startTime` still runs (zombies count as ended).
bool processAlive(int32_t pid, uint64_t startTime);

}  // namespace hdk::kernel
