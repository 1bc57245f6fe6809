// What a HANDLE to a kernel object holds in this process: the handheld's table
// and the object's place in it. Closing it drops this process's hold.
#pragma once

#include <functional>
#include <memory>

#include "ObjectTable.h"
#include "hdk/Handles.h"

namespace hdk::kernel {

class KernelObject : public HandleObject {
 public:
  KernelObject(ObjectTable& table, ObjectRef ref, Kind kind) : table_(table), ref_(ref), kind_(kind) {}
  bool close() override;

  ObjectTable& table() const { return table_; }
  ObjectRef ref() const { return ref_; }
  Kind kind() const { return kind_; }

 private:
  ObjectTable& table_;
  ObjectRef ref_;
  Kind kind_;
};

// The kernel object behind `handle` if it is of `kind` (any kind for
// Kind::Free); else null with ERROR_INVALID_HANDLE set.
std::shared_ptr<KernelObject> findKernelObject(HANDLE handle, Kind kind);

// Creates or opens an object of `kind`. A null or empty name makes an unnamed
// object. `initialise` runs on a new slot under the table lock;
// returning false (with the last error set) abandons the creation. Sets the last
// error to 0 (created), 183 (existing opened), 206 (name too long) or 6 (the
// name belongs to another kind of object).
HANDLE createObject(Kind kind, const WCHAR* name, const std::function<bool(Slot&)>& initialise);
// Opens an existing named object of `kind`: 2 when none, 6 for another kind.
HANDLE openObject(Kind kind, const WCHAR* name);
HANDLE handleFor(ObjectTable& table, ObjectRef ref, Kind kind);

// Threads (of any process) waiting on the object now; for tests that must
// know a waiter is in place before they act.
uint32_t waitingThreads(HANDLE handle);

// Mutex ownership bookkeeping of the calling thread, so that its mutexes are
// abandoned when it ends.
void noteMutexAcquired(ObjectTable& table, ObjectRef ref);
void noteMutexReleased(ObjectTable& table, ObjectRef ref);
// Abandons what the calling thread still owns; runs when a thread ends.
void abandonMutexesOfThisThread();

}  // namespace hdk::kernel
