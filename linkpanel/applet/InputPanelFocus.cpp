#include "InputPanelFocus.h"

#include "win32/aygshell.h"
#include "win32/dialogs.h"

namespace linkpanel {

bool followEditFocus(HWND page, WPARAM command) {
  switch (HIWORD(command)) {
    case EN_SETFOCUS:
      SHSipPreference(page, SIP_UP);
      return false;
    case EN_KILLFOCUS:
      SHSipPreference(page, SIP_DOWN);
      return true;
    default:
      return false;
  }
}

}  // namespace linkpanel
