// The program's entry: the class library's start with the command line.
#include <string>

#include "afx/CWinApp.h"
#include "hdk/Text.h"
#include "win32/modules.h"
#include "win32/user.h"

int main(int argc, char** argv) {
  std::u16string commandLine = argc > 1 ? hdk::fromUtf8(argv[1]) : std::u16string();
  return AfxWinMain(GetModuleHandleW(nullptr), commandLine.c_str(), SW_SHOW);
}
