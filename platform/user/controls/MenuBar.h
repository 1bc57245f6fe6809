// Menu bars in a command bar: the buttons a menu or a Pocket PC menu-bar
// resource puts there, and the menu their drop-downs open.
#pragma once

#include "Toolbar.h"

namespace hdk::user::controls {

// Takes the menu bar's buttons out and lets its menu go.
void removeMenuBar(HWND bar, ToolbarState& state);
// Each pop-up of the menu becomes a drop-down text button opening it, each
// plain item a text button; inserted before `index`. `owned`: the bar
// destroys the menu with itself.
void insertMenuButtons(HWND bar, ToolbarState& state, HMENU menu, bool owned, int index);
// The menu-bar resource of that name, else (or with `menuOnly`) the MENU
// resource. False (with the last error) when neither is there or the one
// found is malformed (ERROR_INVALID_DATA).
bool insertMenuBarResource(HWND bar, ToolbarState& state, HINSTANCE instance, LPCWSTR name, int index,
                           bool menuOnly);

}  // namespace hdk::user::controls
