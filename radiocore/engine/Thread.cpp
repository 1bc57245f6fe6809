#include "Thread.h"

#include "LibraryLock.h"
#include "ResultCodes.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace {

constexpr DWORD kStopWaitMs = 1000;

}  // namespace

Thread::~Thread() {
  // Derived threads stop their bodies in their own destructors; the body can
  // no longer be asked here, only waited for, so that it never runs on over
  // the destroyed object.
  if (handle_ == nullptr) return;
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
}

DWORD Thread::body(LPVOID self) {
  auto* thread = static_cast<Thread*>(self);
  thread->run();
  LibraryLock lock;
  thread->running_ = false;
  return 0;
}

GSM::Result Thread::start() {
  GSM::Result result(ResultCodes::kCannotExecuteHdm);
  LibraryLock lock;
  if (running_) return result;
  if (handle_ != nullptr) {
    CloseHandle(handle_);
    handle_ = nullptr;
  }
  running_ = true;
  handle_ = CreateThread(nullptr, 0, &Thread::body, this, 0, &id_);
  if (handle_ == nullptr) {
    running_ = false;
    result(GetLastError(), GSM::Result::cSystemError);
  }
  return result;
}

void Thread::stopAndWait() {
  if (handle_ == nullptr) return;
  // The body is asked again each second. A body that has not ended after the
  // usual ten seconds is still waited for: abandoning it would leave it
  // running over the destroyed object.
  while (stop()) {
    if (WaitForSingleObject(handle_, kStopWaitMs) != WAIT_TIMEOUT) break;
  }
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
  handle_ = nullptr;
  id_ = 0;
}
