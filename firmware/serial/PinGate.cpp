#include "PinGate.h"

#include <initializer_list>

#include "win32/errors.h"
#include "win32/kernel.h"

bool IsPinDriverPresent(bool* present) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, kPinGateEvent);
  if (!event) return false;
  *present = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(event);
  return true;
}

bool SetPinGate(bool open) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, kPinGateEvent);
  if (!event) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (open)
      SetEvent(event);
    else
      ResetEvent(event);
  }
  CloseHandle(event);
  return true;
}

CPinGateOpen::CPinGateOpen() {
  success_ = CreateEventW(nullptr, FALSE, FALSE, kPinGateEvent);
  if (!success_) return;
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    CloseHandle(success_);  // no driver, no gate
    success_ = nullptr;
    return;
  }
  SetEvent(success_);
  ask_ = CreateEventW(nullptr, FALSE, FALSE, kPinGateAskEvent);
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ask_ && stop_) thread_ = CreateThread(nullptr, 0, Answer, this, 0, nullptr);
}

CPinGateOpen::~CPinGateOpen() {
  if (thread_) {
    SetEvent(stop_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  for (HANDLE h : {ask_, stop_}) {
    if (h) CloseHandle(h);
  }
  if (success_) {
    ResetEvent(success_);
    CloseHandle(success_);
  }
}

DWORD CPinGateOpen::Answer(LPVOID parameter) {
  auto* self = static_cast<CPinGateOpen*>(parameter);
  const HANDLE events[] = {self->stop_, self->ask_};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) SetEvent(self->success_);
  return 0;
}
