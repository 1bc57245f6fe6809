// The toolbar control's state, shared by its messages, its painting and the
// command bar built on it.
#pragma once

#include <string>
#include <vector>

#include "Control.h"
#include "win32/commandbar.h"

namespace hdk::user::controls {

struct ToolbarButton {
  int image = I_IMAGENONE;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  DWORD_PTR data = 0;  // lParam: a menu bar's drop-down menu
  std::u16string text;
  bool menuBar = false;  // put there by the menu bar
};

// Pictures added with TB_ADDBITMAP: strips of equal-width images.
struct ImageStrip {
  HBITMAP bitmap = nullptr;
  bool owned = false;
  // The resource it was loaded from (none for a bitmap handed over).
  HINSTANCE instance = nullptr;
  UINT_PTR resource = 0;
  int first = 0;
  int count = 0;
};

struct ToolbarState : ControlState {
  ~ToolbarState() override;
  std::vector<ToolbarButton> buttons;
  std::vector<ImageStrip> strips;
  std::vector<std::u16string> strings;
  SIZE bitmapSize{16, 15};
  SIZE buttonSize{24, 22};
  int pressed = -1;  // the button under the pen
  // Command bars: where commands go, the menu behind the menu bar.
  bool commandBar = false;
  HWND commandTarget = nullptr;
  HMENU menuBarMenu = nullptr;
  bool ownsMenuBarMenu = false;
};

inline constexpr int kSeparatorWidth = 6;
inline constexpr int kTextPadding = 6;

LRESULT toolbarProcedure(HWND toolbar, UINT message, WPARAM wParam, LPARAM lParam);
ToolbarState* toolbarState(HWND toolbar);
// Each visible button's rectangle in the toolbar, in order (empty for hidden).
std::vector<RECT> layoutButtons(HWND toolbar, const ToolbarState& state);
void paintToolbar(HWND toolbar, const ToolbarState& state);
// The button's action after a tap: a check toggles, a drop-down shows its
// menu (or tells the parent), every other button sends its command.
void pressButton(HWND toolbar, ToolbarState& state, int index);

}  // namespace hdk::user::controls
