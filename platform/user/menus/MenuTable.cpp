/*
 * Keeps the process's table from menu handles to menu objects and does the lookups that the menu
 * calls build on. A lookup hands out shared ownership, so a menu destroyed meanwhile stays in
 * memory until its last user lets go. The mutex guards the table and the handle counter, not the
 * items inside a menu. Failed lookups set the last error, which callers pass on.
 */
#include <map>
#include <mutex>

#include "Menu.h"
#include "win32/errors.h"

namespace hdk::user::menus {
namespace {

std::mutex gMutex;
std::map<HMENU, std::shared_ptr<Menu>> gMenus;
// Above 0xFFFF, so a menu handle is never taken for a resource number.
uintptr_t gNextHandle = 0x4D0000;

// Searches this menu's own items before entering any sub-menu, so a command here wins over the
// same number further down. Separators and pop-ups never match.
std::optional<ItemPlace> findByCommand(const std::shared_ptr<Menu>& menu, UINT id, int depth) {
  if (depth > 16) return std::nullopt;  // a menu that holds itself
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (!(item.type & MF_POPUP) && !(item.type & MF_SEPARATOR) && item.id == id) return ItemPlace{menu, i};
  }
  for (const MenuItem& item : menu->items) {
    if (!(item.type & MF_POPUP)) continue;
    std::shared_ptr<Menu> sub;
    {
      // The lock covers just the table lookup, as the recursive call takes the same non-recursive
      // mutex again. A sub-menu handle no longer in the table is skipped without setting an error.
      std::lock_guard lock(gMutex);
      auto it = gMenus.find(item.submenu);
      if (it != gMenus.end()) sub = it->second;
    }
    if (sub) {
      if (auto found = findByCommand(sub, id, depth + 1)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

HMENU createMenu(bool popup) {
  std::lock_guard lock(gMutex);
  HMENU handle = reinterpret_cast<HMENU>(gNextHandle);
  // Handles are counted upwards and not given out again after a destroy, so a stale handle does
  // not come to name a newer menu.
  gNextHandle += 4;
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  gMenus[handle] = menu;
  return handle;
}

std::shared_ptr<Menu> findMenu(HMENU handle) {
  {
    std::lock_guard lock(gMutex);
    auto it = gMenus.find(handle);
    if (it != gMenus.end()) return it->second;
  }
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return nullptr;
}

bool destroyMenu(HMENU handle, bool deep) {
  std::shared_ptr<Menu> menu;
  {
    std::lock_guard lock(gMutex);
    auto it = gMenus.find(handle);
    if (it == gMenus.end()) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
    menu = it->second;
    // The entry goes before the sub-menus are visited, so a menu that contains itself is not found
    // the second time and the recursion ends. The lock is released by then for the nested calls.
    gMenus.erase(it);
  }
  if (deep) {
    for (const MenuItem& item : menu->items) {
      if (item.type & MF_POPUP) destroyMenu(item.submenu, true);
    }
  }
  return true;
}

std::optional<ItemPlace> findItem(HMENU handle, UINT item, UINT flags) {
  auto menu = findMenu(handle);
  if (!menu) return std::nullopt;
  if (flags & MF_BYPOSITION) {
    // A position counts in this menu alone; just the search by command goes into sub-menus.
    if (item < menu->items.size()) return ItemPlace{menu, item};
  } else if (auto found = findByCommand(menu, item, 0)) {
    return found;
  }
  SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return std::nullopt;
}

bool makeItem(UINT flags, UINT_PTR idOrMenu, LPCWSTR text, MenuItem& item) {
  // The output is reset first, so it is overwritten even when the call fails.
  item = MenuItem{};
  item.type = flags & (MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_OWNERDRAW);
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  if (item.type & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(idOrMenu);
    if (!findMenu(item.submenu)) return false;
  } else {
    item.id = static_cast<UINT>(idOrMenu);
  }
  if (!(item.type & MF_SEPARATOR) && text) item.text = text;
  return true;
}

}  // namespace hdk::user::menus
