// The handheld's shell process: starts the programs of the StartUp folder
// and keeps the jacket manager and the Start menu running until it is told
// to stop (SIGTERM or SIGINT).
#include <signal.h>

#include <cstdio>
#include <thread>

#include "JacketWatcher.h"
#include "ShellStateInternal.h"
#include "hdk/Device.h"
#include "hdk/Shell.h"
#include "win32/kernel.h"

int main() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  // A boot shows the task bar, its input-panel button and its Start icon
  // again, whatever full-screen program hid them before the reset.
  hdk::shell::showTaskBar(true);
  hdk::shell::showSipButton(true);
  hdk::shell::showStartIcon(true);
  hdk::shell::startStartUpPrograms();
  hdk::shell::JacketWatcher jacketManager;
  DWORD menuThread = 0;
  HANDLE menuReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread startMenu([&] {
    menuThread = GetCurrentThreadId();
    hdk::shell::runStartMenu(menuReady);
  });
  WaitForSingleObject(menuReady, INFINITE);
  CloseHandle(menuReady);
  std::printf("shell of %s\n", hdk::deviceDirectory().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  PostThreadMessageW(menuThread, WM_QUIT, 0, 0);
  startMenu.join();
  return 0;
}
