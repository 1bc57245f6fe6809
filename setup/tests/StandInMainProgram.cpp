// A stand-in laid on the jacket disk under the main program's name until the
// main program itself is built: it holds the main program's running mutex,
// answers the close-software broadcast as the main program does (by ending),
// and writes its start to the handheld's log, so a test sees that the
// installer started it and that the uninstaller closed it. Like the main
// program, a second start (the start-up shortcut and the installer may both
// start it after a restart) leaves the running one alone and ends. It is linked with
// the GSM library, as the main program is, so it starts only where the
// installed copy of that library loads. Like the main program, it ends when
// the jacket has left by the time it holds the mutex.
#include "Folders.h"
#include "hdk/DeviceLog.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

UINT closeMessage = 0;

LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == closeMessage && (wParam & 1)) {
    PostQuitMessage(0);
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main() {
  HANDLE running = CreateMutexW(nullptr, TRUE, u"hdkHalcyonDeckSoftware");
  if (running != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(running);
    return 0;
  }
  // As the main program does: a start that holds the mutex only once the
  // jacket has left (its uninstaller looked before) ends by itself.
  if (!FileExists()) {
    hdk::appendDeviceLog("stand-in main program", u"the jacket left while it started");
    ReleaseMutex(running);
    CloseHandle(running);
    return 0;
  }
  closeMessage = RegisterWindowMessageW(u"CloseHdxSoftware");
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.lpszClassName = u"Halcyon Deck Software";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, u"Halcyon Deck Software", u"Halcyon Deck Software", 0, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
  hdk::appendDeviceLog("stand-in main program", u"started");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  hdk::appendDeviceLog("stand-in main program", u"closed");
  DestroyWindow(window);
  ReleaseMutex(running);
  CloseHandle(running);
  return 0;
}
