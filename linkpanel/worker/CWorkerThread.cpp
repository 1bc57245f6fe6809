#include "CWorkerThread.h"

CWorkerThread::~CWorkerThread() {
  if (!thread_) return;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

DWORD WINAPI CWorkerThread::threadProcedure(LPVOID self) {
  static_cast<CWorkerThread*>(self)->Run();
  return 0;
}

bool CWorkerThread::Start() {
  if (thread_) return false;
  thread_ = CreateThread(nullptr, 0, threadProcedure, this, 0, nullptr);
  return thread_ != nullptr;
}

bool CWorkerThread::Stop() {
  if (!thread_) return true;
  run_ = false;
  // A thread that is not waited for ends on its own; one still running is
  // kept rather than forgotten, so nothing frees what it uses under it.
  const DWORD wait = Wake() ? kWorkerStopWaitMs : 0;
  if (WaitForSingleObject(thread_, wait) != WAIT_OBJECT_0) return false;
  CloseHandle(thread_);
  thread_ = nullptr;
  return true;
}
