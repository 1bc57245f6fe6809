// The handheld's control panel ("ctlpnl"): started with an applet's file
// name ("Linkpanel.cpl", optionally ",n" for its nth applet), it loads the
// library, drives its "CPlApplet" export through initialise, count, new
// inquiry and double-click, and after the applet's dialogue ends, stop and
// exit, then unloads it.
#pragma once

#include <string>

#include "win32/types.h"

namespace hdk::ctlpnl {

// "Linkpanel.cpl", "\"\\Windows\\My applet.cpl\",1" into the file and index.
bool parseCommandLine(std::u16string_view line, std::u16string& file, int& index);

// The program's exit code: 0 after a run, 1 when the applet cannot be
// loaded or refuses to initialise, 2 for a bad command line. Without a
// command line it is Settings, the list of the applets in \Windows, until
// that window is closed.
int runControlPanel(std::u16string_view commandLine);

}  // namespace hdk::ctlpnl
