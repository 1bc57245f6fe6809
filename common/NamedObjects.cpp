#include "NamedObjects.h"

#include <iterator>

#include "TextBuffer.h"
#include "win32/kernel.h"
#include "win32/user.h"

UINT GetCloseSoftwareMessage() {
  static UINT message = 0;
  if (!message) message = RegisterWindowMessageW(kCloseSoftwareMessage);
  return message;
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

bool CloseRunningSoftware(DWORD bits) {
  PostMessageW(HWND_BROADCAST, GetCloseSoftwareMessage(), bits, 0);
  bool closed = true;
  if (bits & CLOSE_MAIN_PROGRAM) closed = WaitForNamedMutex(kMainProgramMutex, kCloseWaitMs) && closed;
  if (bits & CLOSE_APPLET) closed = WaitForNamedMutex(kAppletMutex, kCloseWaitMs) && closed;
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
