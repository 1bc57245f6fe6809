// What the window manager keeps of each dialog of this process beside its
// window: the dialog procedure, its font and dialog units, the default
// button and the modal state.
#pragma once

#include <memory>

#include "hdk/DialogTemplate.h"
#include "win32/dialogs.h"

namespace hdk::user {

struct DialogState {
  DLGPROC procedure = nullptr;
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 4;  // pixels per 4 horizontal dialog units
  int baseY = 8;  // pixels per 8 vertical dialog units
  int defaultId = IDOK;
  HWND lastFocus = nullptr;
  bool ended = false;
  INT_PTR result = 0;
};

// The dialog's state, or null when the window is not a dialog of this process.
std::shared_ptr<DialogState> dialogState(HWND window);
// The dialog a window belongs to: itself, or the nearest dialog among its
// ancestors; null when none.
HWND dialogOf(HWND window);
// A visible, enabled control with WS_TABSTOP; the tab order is the order
// the controls were made in.
bool isTabStop(HWND control);

// The font a dialog of the template draws with: its face at its point size
// on the handheld's 96 dots per inch, else the system font (`owned` tells
// which). Its dialog units, and a place in them as pixels.
HFONT dialogFont(const DialogTemplate& dialog, bool& owned);
void measureBaseUnits(HFONT font, DialogState& state);
RECT toPixels(const DialogState& state, int x, int y, int width, int height);

// The template `name` of a module, or nullopt with the last error set.
std::optional<DialogTemplate> loadDialogTemplate(HINSTANCE instance, LPCWSTR name);
// CreateDialogParamW from a template in hand (property sheets change a page's
// style before they make it). A child dialog's place is in its parent's
// client area. `windowClass` (registered with DefDlgProcW's extra bytes)
// stands in for the dialog class where other processes must tell the window
// apart (a message box).
HWND createDialog(const DialogTemplate& dialog, HINSTANCE instance, HWND owner, DLGPROC procedure, LPARAM param,
                  LPCWSTR windowClass = nullptr);

}  // namespace hdk::user
