/*
 * Fills a command bar with buttons made from a menu or a menu-bar resource, and takes them out
 * again. Both ways of filling build the whole button list first, record the menu and its ownership
 * in ToolbarState, then go through insertAt, which marks the buttons as menuBar. removeMenuBar
 * goes by that mark, so the bar's other buttons stay. Drop-down buttons keep a pop-up's handle in
 * their data, so the menu has to live as long as they do.
 */
#include "MenuBar.h"

#include <algorithm>

#include "hdk/MenuTemplate.h"
#include "win32/errors.h"

namespace hdk::user::controls {
namespace {

void insertAt(HWND bar, ToolbarState& state, std::vector<ToolbarButton> buttons, int index) {
  // A negative index or one past the end appends: with 3 buttons, -1 and 7 both give position 3.
  size_t at = index < 0 ? state.buttons.size() : std::min<size_t>(static_cast<size_t>(index), state.buttons.size());
  for (auto& button : buttons) button.menuBar = true;
  state.buttons.insert(state.buttons.begin() + static_cast<ptrdiff_t>(at), buttons.begin(), buttons.end());
  InvalidateRect(bar, nullptr, TRUE);
}

std::u16string loadString(HINSTANCE instance, UINT id) {
  const char16_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource's own text and returns
  // its length. That text need not end in a null, so the copy goes by the length.
  int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
}

}  // namespace

void removeMenuBar(HWND bar, ToolbarState& state) {
  std::erase_if(state.buttons, [](const ToolbarButton& b) { return b.menuBar; });
  if (state.ownsMenuBarMenu && state.menuBarMenu) DestroyMenu(state.menuBarMenu);
  state.menuBarMenu = nullptr;
  state.ownsMenuBarMenu = false;
  InvalidateRect(bar, nullptr, TRUE);
}

void insertMenuButtons(HWND bar, ToolbarState& state, HMENU menu, bool owned, int index) {
  std::vector<ToolbarButton> buttons;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    WCHAR text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
    info.dwTypeData = text;
    info.cch = 128;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    if (info.fType & MFT_SEPARATOR) continue;
    ToolbarButton button;
    button.command = static_cast<int>(info.wID);
    button.text = text;
    button.style = TBSTYLE_AUTOSIZE | (info.hSubMenu ? TBSTYLE_DROPDOWN : 0);
    button.state = (info.fState & MFS_GRAYED) ? 0 : TBSTATE_ENABLED;
    button.data = reinterpret_cast<DWORD_PTR>(info.hSubMenu);
    buttons.push_back(std::move(button));
  }
  state.menuBarMenu = menu;
  state.ownsMenuBarMenu = owned;
  insertAt(bar, state, std::move(buttons), index);
}

bool insertMenuBarResource(HWND bar, ToolbarState& state, HINSTANCE instance, LPCWSTR name, int index,
                           bool menuOnly) {
  HRSRC found = menuOnly ? nullptr : FindResourceW(instance, name, RT_SHMENUBAR);
  if (!found) {
    HMENU menu = LoadMenuW(instance, name);
    if (!menu) return false;
    insertMenuButtons(bar, state, menu, true, index);
    return true;
  }
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  auto decoded = decodeMenuBarTemplate(std::span(bytes, SizeofResource(instance, found)));
  if (!decoded) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  HMENU menu = nullptr;
  if (decoded->menuId) {
    menu = LoadMenuW(instance, MAKEINTRESOURCEW(decoded->menuId));
    if (!menu) return false;
  }
  // ToolbarState is not touched until every entry has become a button, so a bad pop-up index
  // leaves the bar as it was.
  std::vector<ToolbarButton> buttons;
  for (const auto& entry : decoded->buttons) {
    ToolbarButton button;
    button.command = entry.command;
    button.state = entry.state;
    button.style = entry.style;
    button.image = entry.image;
    button.text = entry.text.empty() && entry.stringId ? loadString(instance, entry.stringId) : entry.text;
    if (entry.popup != 0xFFFF) {
      HMENU popup = menu ? GetSubMenu(menu, entry.popup) : nullptr;
      if (!popup) {
        // No state owns the menu yet, so it has to be destroyed here.
        if (menu) DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return false;
      }
      button.data = reinterpret_cast<DWORD_PTR>(popup);
    }
    buttons.push_back(std::move(button));
  }
  state.menuBarMenu = menu;
  state.ownsMenuBarMenu = menu != nullptr;
  insertAt(bar, state, std::move(buttons), index);
  return true;
}

}  // namespace hdk::user::controls
