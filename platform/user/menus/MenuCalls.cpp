// The Win32 calls on menu objects and their items.
#include <algorithm>

#include "Menu.h"
#include "win32/errors.h"

namespace menus = hdk::user::menus;

namespace {

constexpr UINT kNoItem = 0xFFFFFFFFu;

UINT flagsOf(const menus::MenuItem& item) { return item.type | item.state; }

}  // namespace

HMENU CreateMenu() { return menus::createMenu(false); }
HMENU CreatePopupMenu() { return menus::createMenu(true); }
BOOL DestroyMenu(HMENU menu) { return menus::destroyMenu(menu, true); }

BOOL IsMenu(HMENU menu) {
  DWORD error = GetLastError();
  bool found = menus::findMenu(menu) != nullptr;
  SetLastError(error);
  return found;
}

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR idOrMenu, LPCWSTR text) {
  auto menu = menus::findMenu(handle);
  menus::MenuItem item;
  if (!menu || !menus::makeItem(flags, idOrMenu, text, item)) return FALSE;
  menu->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuW(HMENU handle, UINT position, UINT flags, UINT_PTR idOrMenu, LPCWSTR text) {
  auto menu = menus::findMenu(handle);
  menus::MenuItem item;
  if (!menu || !menus::makeItem(flags, idOrMenu, text, item)) return FALSE;
  if (flags & MF_BYPOSITION) {
    size_t at = std::min<size_t>(position, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<ptrdiff_t>(at), std::move(item));
    return TRUE;
  }
  auto place = menus::findItem(handle, position, MF_BYCOMMAND);
  if (!place) return FALSE;
  place->menu->items.insert(place->menu->items.begin() + static_cast<ptrdiff_t>(place->position), std::move(item));
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  auto place = menus::findItem(menu, position, flags);
  if (!place) return FALSE;
  place->menu->items.erase(place->menu->items.begin() + static_cast<ptrdiff_t>(place->position));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  auto place = menus::findItem(menu, position, flags);
  if (!place) return FALSE;
  HMENU submenu = (place->item().type & MF_POPUP) ? place->item().submenu : nullptr;
  place->menu->items.erase(place->menu->items.begin() + static_cast<ptrdiff_t>(place->position));
  if (submenu) menus::destroyMenu(submenu, true);
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  auto place = menus::findItem(menu, item, enable);
  if (!place) return static_cast<BOOL>(kNoItem);
  UINT previous = place->item().state & (MF_GRAYED | MF_DISABLED);
  place->item().state = (place->item().state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  auto place = menus::findItem(menu, item, check);
  if (!place) return kNoItem;
  UINT previous = place->item().state & MF_CHECKED;
  place->item().state = (place->item().state & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto place = menus::findItem(menu, item, flags);
  if (!place) return kNoItem;
  const menus::MenuItem& found = place->item();
  if (found.type & MF_POPUP) {
    // A pop-up answers its flags in the low byte and its item count above.
    auto sub = menus::findMenu(found.submenu);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return (count << 8) | (flagsOf(found) & 0xFF);
  }
  return flagsOf(found);
}

int GetMenuItemCount(HMENU handle) {
  auto menu = menus::findMenu(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
  if (position < 0) return kNoItem;
  auto place = menus::findItem(handle, static_cast<UINT>(position), MF_BYPOSITION);
  if (!place || (place->item().type & MF_POPUP)) return kNoItem;
  return place->item().id;
}

HMENU GetSubMenu(HMENU handle, int position) {
  if (position < 0) return nullptr;
  auto place = menus::findItem(handle, static_cast<UINT>(position), MF_BYPOSITION);
  if (!place || !(place->item().type & MF_POPUP)) return nullptr;
  return place->item().submenu;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto place = menus::findItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!place) return FALSE;
  const menus::MenuItem& found = place->item();
  if (info->fMask & MIIM_TYPE) {
    info->fType = found.type & ~MF_POPUP;
    if (!(found.type & MF_SEPARATOR)) {
      if (info->dwTypeData && info->cch > 0) {
        size_t copied = std::min<size_t>(found.text.size(), info->cch - 1);
        std::copy_n(found.text.begin(), copied, info->dwTypeData);
        info->dwTypeData[copied] = 0;
      }
      info->cch = static_cast<UINT>(found.text.size());
    }
  }
  if (info->fMask & MIIM_STATE) info->fState = found.state;
  if (info->fMask & MIIM_ID) info->wID = found.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = (found.type & MF_POPUP) ? found.submenu : nullptr;
  if (info->fMask & MIIM_DATA) info->dwItemData = found.data;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = nullptr;
    info->hbmpUnchecked = nullptr;
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto place = menus::findItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!place) return FALSE;
  menus::MenuItem& found = place->item();
  if (info->fMask & MIIM_SUBMENU) {
    if (info->hSubMenu && !menus::findMenu(info->hSubMenu)) return FALSE;
    found.submenu = info->hSubMenu;
    found.type = info->hSubMenu ? (found.type | MF_POPUP) : (found.type & ~MF_POPUP);
  }
  if (info->fMask & MIIM_TYPE) {
    found.type = (found.type & MF_POPUP) | (info->fType & ~MF_POPUP);
    found.text = (info->fType & MF_SEPARATOR) || !info->dwTypeData ? u"" : std::u16string(info->dwTypeData);
  }
  if (info->fMask & MIIM_STATE) found.state = info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  if (info->fMask & MIIM_ID) found.id = info->wID;
  if (info->fMask & MIIM_DATA) found.data = info->dwItemData;
  return TRUE;
}
