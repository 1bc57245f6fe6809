// "Halcyon Deck.exe": the process that loads the GSM library and hosts the
// plug-in modules. The command line is passed on to the library unchanged.
#include <string>

#include "ShellApp.h"
#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "win32/kernel.h"
#include "win32/modules.h"

CShellApp theApp;

int main(int argc, char** argv) {
  std::u16string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += u' ';
    commandLine += hdk::fromUtf8(argv[i]);
  }
  // On the handheld the shell's task bar is up before any program starts,
  // and the status strip places itself in it as a child. Here the title bar
  // is drawn by the screen itself and a child window lives in its parent's
  // process, so the task bar is made in this one (an existing one is kept).
  hdk::shell::createTaskBar();
  const int exitCode = AfxWinMain(GetModuleHandleW(nullptr), commandLine.c_str(), SW_SHOW);
  // The process ends here, as the handheld ends it: the GSM library keeps its
  // receiver window's object until the process goes, and its destructor must
  // not run after the platform's own objects are gone.
  ExitProcess(static_cast<UINT>(exitCode));
}
