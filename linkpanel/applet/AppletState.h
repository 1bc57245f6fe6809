// What the applet keeps across its entry's messages in one control-panel
// process: the sheet running now, the sheet window last left, and whether a
// double-click was refused while a sheet ran.
#pragma once

#include "win32/user.h"

class CWnd;

namespace linkpanel {

struct AppletState {
  CWnd* runningSheet = nullptr;
  HWND lastSheetWindow = nullptr;
  bool refused = false;
};

AppletState& appletState();

// The shell's help request to the active window.
inline constexpr UINT kHelpRequest = WM_HELP;
// The applet's help (its topic in the product's help page) in the viewer.
void openAppletHelp();

}  // namespace linkpanel
