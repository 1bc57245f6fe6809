// peghelp.exe: the help viewer of the handheld, started on "page#topic".
#include <string>

#include "HelpViewer.h"
#include "hdk/Text.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return hdk::help::runHelpViewer(hdk::fromUtf8(commandLine));
}
