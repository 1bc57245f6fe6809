#include "NamedObjects.h"

#include <atomic>
#include <iterator>

#include "TextBuffer.h"
#include "win32/kernel.h"
#include "win32/user.h"

// Any thread may ask first (the flasher asks from its worker thread);
// registering the name twice gives the same number, so racing askers agree.
UINT GetCloseSoftwareMessage() {
  static std::atomic<UINT> message{0};
  UINT known = message.load();
  if (!known) {
    known = RegisterWindowMessageW(kCloseSoftwareMessage);
    message.store(known);
  }
  return known;
}

bool WaitForNamedMutex(LPCWSTR name, DWORD timeoutMs) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (!mutex) return false;
  DWORD outcome = WaitForSingleObject(mutex, timeoutMs);
  bool obtained = outcome == WAIT_OBJECT_0 || outcome == WAIT_ABANDONED;
  if (obtained) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return obtained;
}

namespace {

// Waits up to kCloseWaitMs for the mutex, asking again at every step.
bool waitForClose(LPCWSTR name, DWORD bits) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    const DWORD left = elapsed < kCloseWaitMs ? kCloseWaitMs - elapsed : 0;
    if (WaitForNamedMutex(name, left < kCloseRepeatMs ? left : kCloseRepeatMs)) return true;
    if (GetTickCount() - start >= kCloseWaitMs) return false;
    PostMessageW(HWND_BROADCAST, GetCloseSoftwareMessage(), bits, 0);
  }
}

}  // namespace

bool CloseRunningSoftware(DWORD bits) {
  PostMessageW(HWND_BROADCAST, GetCloseSoftwareMessage(), bits, 0);
  bool closed = true;
  if (bits & CLOSE_MAIN_PROGRAM) closed = waitForClose(kMainProgramMutex, bits) && closed;
  if (bits & CLOSE_APPLET) closed = waitForClose(kAppletMutex, bits) && closed;
  return closed;
}

void CreateProtectorMutex(LPCWSTR suffix) {
  WCHAR name[MAX_PATH];
  if (suffix) {
    common::formatText(name, std::size(name), u"%s%s", kProtectorMutex, suffix);
  } else {
    common::copyText(name, std::size(name), kProtectorMutex);
  }
  // Never closed: the mutex lives as long as this process does.
  CreateMutexW(nullptr, FALSE, name);
}
