// A second process for the tests of the named objects, standing in for the
// programs that hold them:
//   close_fixture main       holds "hdkHalcyonDeckSoftware" and closes on close bit 1,
//                            creating the protector mutex as it goes;
//   close_fixture applet     holds "hdkLinkpanelControlPanel" while its sheet is
//                            open and closes the sheet on close bit 2;
//   close_fixture late       as main, but makes its window only once the event
//                            "lateWindow" is set (a program still starting);
//   close_fixture stubborn   holds "hdkHalcyonDeckSoftware" and never lets go;
//   close_fixture protector [SUFFIX]  creates the protector mutex.
// Each sets the event "<mode>Ready" once it is in place, appends what it does
// to <handheld>/<mode>.log, and ends when the event "CloseFixtureExit" is set
// (or after a minute), so a test sees the mutex released by the program
// rather than by its end.
#include <fstream>
#include <string>

#include "NamedObjects.h"
#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

constexpr DWORD kLifetimeMs = 60000;

std::string mode;
DWORD closeBit = 0;
HANDLE running = nullptr;

void note(const std::string& line) {
  std::ofstream(hdk::deviceDirectory() / (mode + ".log"), std::ios::app) << line << "\n";
}

void signal(const std::string& name) {
  std::u16string wide = hdk::fromUtf8(name);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, wide.c_str());
  SetEvent(event);
  CloseHandle(event);
}

void waitForExit() {
  HANDLE exit = CreateEventW(nullptr, TRUE, FALSE, u"CloseFixtureExit");
  WaitForSingleObject(exit, kLifetimeMs);
  CloseHandle(exit);
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == GetCloseSoftwareMessage()) {
    note("close " + std::to_string(wParam));
    if (wParam & closeBit) {
      if (closeBit == CLOSE_MAIN_PROGRAM) CreateProtectorMutex();
      DestroyWindow(window);
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The program's window and its run: the running mutex is held from before
// the window exists until after it is gone.
int runWindow(LPCWSTR mutexName) {
  running = CreateMutexW(nullptr, TRUE, mutexName);
  if (!running || GetLastError() == ERROR_ALREADY_EXISTS) return 3;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  std::u16string className = hdk::fromUtf8("CloseFixture" + mode);
  windowClass.lpszClassName = className.c_str();
  if (!RegisterClassW(&windowClass)) return 4;
  if (mode == "late") {
    signal(mode + "Ready");
    HANDLE late = CreateEventW(nullptr, TRUE, FALSE, u"lateWindow");
    WaitForSingleObject(late, kLifetimeMs);
    CloseHandle(late);
  }
  if (!CreateWindowExW(0, className.c_str(), className.c_str(), 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)) {
    return 5;
  }
  note("message " + std::to_string(GetCloseSoftwareMessage()));
  if (mode != "late") signal(mode + "Ready");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  ReleaseMutex(running);
  CloseHandle(running);
  note("released");
  waitForExit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  mode = argv[1];
  if (mode == "main" || mode == "late") {
    closeBit = CLOSE_MAIN_PROGRAM;
    return runWindow(kMainProgramMutex);
  }
  if (mode == "applet") {
    closeBit = CLOSE_APPLET;
    return runWindow(kAppletMutex);
  }
  if (mode == "stubborn") {
    running = CreateMutexW(nullptr, TRUE, kMainProgramMutex);
    if (!running) return 3;
    signal(mode + "Ready");
    waitForExit();
    return 0;
  }
  if (mode == "protector") {
    std::u16string suffix = argc > 2 ? hdk::fromUtf8(argv[2]) : u"";
    CreateProtectorMutex(argc > 2 ? suffix.c_str() : nullptr);
    signal(mode + "Ready");
    waitForExit();
    return 0;
  }
  return 2;
}
