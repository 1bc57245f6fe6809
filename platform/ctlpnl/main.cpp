// ctlpnl.exe: the control panel program of the handheld.
#include <string>

#include "ControlPanel.h"
#include "hdk/Text.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return hdk::ctlpnl::runControlPanel(hdk::fromUtf8(commandLine));
}
