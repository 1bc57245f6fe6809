#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ThreadControl.h"
#include "hdk/Clock.h"
#include "win32/kernel.h"

using namespace hdk::kernel;

namespace hdk::kernel {
namespace {
thread_local std::shared_ptr<ThreadControl> currentControl;
}  // namespace

ThreadControl& currentThreadControl() {
  if (!currentControl) currentControl = std::make_shared<ThreadControl>();
  return *currentControl;
}

void checkTermination() {
  if (currentControl && currentControl->terminate) throw ThreadExit{currentControl->terminateCode};
}

}  // namespace hdk::kernel

namespace {

struct Start {
  LPTHREAD_START_ROUTINE routine;
  LPVOID parameter;
  std::shared_ptr<ThreadControl> control;
  ObjectTable* table;
  ObjectRef ref;
  // The creator waits until the thread has told its id.
  std::mutex guard;
  std::condition_variable started;
  bool idKnown = false;
  DWORD threadId = 0;
};

void finish(ObjectTable& table, ObjectRef ref, DWORD exitCode) {
  ObjectTable::Lock lock(table);
  if (Slot* slot = table.get(ref)) {
    slot->signalled = 1;
    slot->exitCode = exitCode;
    table.changed(*slot);
    table.dropHolder(ref.index);  // the running thread's own hold
  }
}

void* threadMain(void* argument) {
  auto* start = static_cast<Start*>(argument);
  LPTHREAD_START_ROUTINE routine = start->routine;
  LPVOID parameter = start->parameter;
  ObjectTable& table = *start->table;
  ObjectRef ref = start->ref;
  std::shared_ptr<ThreadControl> control = start->control;
  currentControl = control;
  {
    std::lock_guard lock(start->guard);
    start->threadId = currentTid();
    start->idKnown = true;
    start->started.notify_all();
  }  // `start` belongs to the creator from here on
  {
    std::unique_lock lock(control->guard);
    control->resumed.wait(lock, [&] { return control->suspendCount == 0 || control->terminate; });
  }
  DWORD exitCode = 0;
  try {
    if (control->terminate) throw ThreadExit{control->terminateCode};
    exitCode = routine(parameter);
  } catch (const ThreadExit& exit) {
    exitCode = exit.exitCode;
  }
  // As on the handheld: the thread's mutexes are abandoned before its handle
  // is signalled.
  abandonMutexesOfThisThread();
  finish(table, ref, exitCode);
  return nullptr;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!routine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The stack size is ignored: host code (and the sanitizers) need more than
  // the handheld's threads asked for.
  ObjectTable& table = ObjectTable::current();
  ObjectRef ref;
  HANDLE handle = nullptr;
  auto control = std::make_shared<ThreadControl>();
  control->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;
  {
    ObjectTable::Lock lock(table);
    int32_t index = table.allocate(Kind::Thread, u"");
    if (index < 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    ref = ObjectRef{static_cast<uint32_t>(index), table.at(static_cast<uint32_t>(index)).generation};
    table.addHolder(ref.index);  // one for the handle, one for the running thread
  }
  handle = hdk::addHandle(std::make_shared<ThreadObject>(table, ref, control));
  Start start{routine, parameter, control, &table, ref, {}, {}, false, 0};
  pthread_t thread;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  int result = pthread_create(&thread, &attributes, threadMain, &start);
  pthread_attr_destroy(&attributes);
  if (result != 0) {
    finish(table, ref, 0);
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    std::unique_lock lock(start.guard);
    start.started.wait(lock, [&] { return start.idKnown; });
  }
  if (threadId) *threadId = start.threadId;
  SetLastError(ERROR_SUCCESS);
  return handle;
}

void ExitThread(DWORD exitCode) { throw ThreadExit{exitCode}; }

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = findKernelObject(thread, Kind::Thread);
  if (!object || !exitCode) {
    if (object) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ObjectTable::Lock lock(object->table());
  Slot* slot = object->table().get(object->ref());
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = slot->signalled ? slot->exitCode : STILL_ACTIVE;
  return TRUE;
}

namespace {

ThreadControl* controlOf(HANDLE thread) {
  if (thread == GetCurrentThread()) return &currentThreadControl();
  auto object = hdk::findHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &object->control();  // the handle table keeps it alive for the call
}

}  // namespace

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
  auto object = hdk::findHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ThreadControl& control = object->control();
  {
    std::lock_guard lock(control.guard);
    control.terminateCode = exitCode;
    control.terminate = true;
    control.resumed.notify_all();
  }
  ObjectTable::Lock lock(object->table());
  object->table().changedAll();
  return TRUE;
}

DWORD ResumeThread(HANDLE thread) {
  auto object = hdk::findHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  ThreadControl& control = object->control();
  std::lock_guard lock(control.guard);
  int previous = control.suspendCount;
  if (previous > 0 && --control.suspendCount == 0) control.resumed.notify_all();
  return static_cast<DWORD>(previous);
}

DWORD GetCurrentThreadId() { return currentTid(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL SetThreadPriority(HANDLE thread, int priority) {
  ThreadControl* control = controlOf(thread);
  if (!control) return FALSE;
  control->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  ThreadControl* control = controlOf(thread);
  return control ? control->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

// The handheld's 256-level priorities share the remembered value.
BOOL CeSetThreadPriority(HANDLE thread, int priority) {
  if (priority < 0 || priority > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetThreadPriority(thread, priority);
}

int CeGetThreadPriority(HANDLE thread) { return GetThreadPriority(thread); }

void ExitProcess(UINT exitCode) {
  std::fflush(nullptr);
  _exit(static_cast<int>(exitCode));
}
