// The menu objects of this process: each handle names a list of items; a
// pop-up item holds the handle of its sub-menu.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/menus.h"

namespace hdk::user::menus {

struct MenuItem {
  UINT type = MF_STRING;  // MF_STRING, MF_SEPARATOR, MF_POPUP, MF_MENUBREAK, MF_MENUBARBREAK, MF_OWNERDRAW
  UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED
  UINT id = 0;
  HMENU submenu = nullptr;
  ULONG_PTR data = 0;
  std::u16string text;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Where an item lives: its menu and its position there.
struct ItemPlace {
  std::shared_ptr<Menu> menu;
  size_t position = 0;
  MenuItem& item() const { return menu->items[position]; }
};

HMENU createMenu(bool popup);
// The menu, or null with ERROR_INVALID_MENU_HANDLE.
std::shared_ptr<Menu> findMenu(HMENU handle);
// Forgets the handle; the sub-menus of its items too when `deep`.
bool destroyMenu(HMENU handle, bool deep);
// The item by position (MF_BYPOSITION in `flags`) or by command (searched
// depth first through the sub-menus); nullopt with ERROR_MENU_ITEM_NOT_FOUND.
std::optional<ItemPlace> findItem(HMENU menu, UINT item, UINT flags);
// Builds an item from AppendMenuW/InsertMenuW arguments; false when a pop-up
// names no menu.
bool makeItem(UINT flags, UINT_PTR idOrMenu, LPCWSTR text, MenuItem& item);

// A level of the tracked menu lost the pen to `to` (null: to nobody): unless
// `to` is another of its levels, the menu ends at once without a choice (its
// loop returns as soon as a loop running above it, such as a message box's
// that came meanwhile, returns).
void captureLeft(HWND level, HWND to);

}  // namespace hdk::user::menus
