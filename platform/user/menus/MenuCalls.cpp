// The Win32 calls on menu objects and their items.
#include <algorithm>

#include "Menu.h"
#include "win32/errors.h"

namespace menus = hdk::user::menus;

namespace {

// The failure answer of the calls that return flags or a command; as a BOOL it reads as -1, which
// differs from a previous state of 0.
constexpr UINT kNoItem = 0xFFFFFFFFu;

UINT flagsOf(const menus::MenuItem& item) { return item.type | item.state; }

}  // namespace

HMENU CreateMenu() { return menus::createMenu(false); }
HMENU CreatePopupMenu() { return menus::createMenu(true); }
BOOL DestroyMenu(HMENU menu) { return menus::destroyMenu(menu, true); }

// A failed lookup sets the last error, but asking whether a handle is a menu is no failure, so the
// caller's error value is put back.
BOOL IsMenu(HMENU menu) {
  DWORD error = GetLastError();
  bool found = menus::findMenu(menu) != nullptr;
  SetLastError(error);
  return found;
}

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR idOrMenu, LPCWSTR text) {
  auto menu = menus::findMenu(handle);
  menus::MenuItem item;
  // The item is built in full before the list is touched, so a pop-up naming an unknown menu
  // leaves the menu unchanged.
  if (!menu || !menus::makeItem(flags, idOrMenu, text, item)) return FALSE;
  menu->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuW(HMENU handle, UINT position, UINT flags, UINT_PTR idOrMenu, LPCWSTR text) {
  auto menu = menus::findMenu(handle);
  menus::MenuItem item;
  if (!menu || !menus::makeItem(flags, idOrMenu, text, item)) return FALSE;
  if (flags & MF_BYPOSITION) {
    // A position past the end appends: position 9 in a menu of 3 items inserts at 3.
    size_t at = std::min<size_t>(position, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<ptrdiff_t>(at), std::move(item));
    return TRUE;
  }
  // The command may be found in a sub-menu, so the new item goes into the menu that holds it, just
  // before it, and not necessarily into the menu of `handle`.
  auto place = menus::findItem(handle, position, MF_BYCOMMAND);
  if (!place) return FALSE;
  place->menu->items.insert(place->menu->items.begin() + static_cast<ptrdiff_t>(place->position), std::move(item));
  return TRUE;
}

// Takes the item out but leaves its sub-menu alive, so the caller can attach it elsewhere or must
// destroy it; DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  auto place = menus::findItem(menu, position, flags);
  if (!place) return FALSE;
  place->menu->items.erase(place->menu->items.begin() + static_cast<ptrdiff_t>(place->position));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  auto place = menus::findItem(menu, position, flags);
  if (!place) return FALSE;
  // The sub-menu's handle is read before the erase, since the item is gone afterwards.
  HMENU submenu = (place->item().type & MF_POPUP) ? place->item().submenu : nullptr;
  place->menu->items.erase(place->menu->items.begin() + static_cast<ptrdiff_t>(place->position));
  if (submenu) menus::destroyMenu(submenu, true);
  return TRUE;
}

// The new item replaces the old one entirely, including its state and its data, which makeItem
// starts afresh. If makeItem fails, the old item stays as it was.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, LPCWSTR text) {
  auto place = menus::findItem(menu, position, flags);
  menus::MenuItem item;
  if (!place || !menus::makeItem(flags, idOrMenu, text, item)) return FALSE;
  HMENU previous = (place->item().type & MF_POPUP) ? place->item().submenu : nullptr;
  place->item() = std::move(item);
  // A sub-menu that is replaced goes, as the handheld's own menus do.
  if (previous && previous != place->item().submenu) menus::destroyMenu(previous, true);
  return TRUE;
}

// Checks one item and clears the check of the others from `first` to `last`, both included. By
// command, all three must lie in the same menu, which may be a sub-menu, and the range goes by
// their positions there, not by the order of their numbers.
BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags) {
  auto menu = menus::findMenu(handle);
  if (!menu) return FALSE;
  size_t from = 0, to = 0, checked = 0;
  if (flags & MF_BYPOSITION) {
    from = first, to = last, checked = check;
  } else {
    auto a = menus::findItem(handle, first, MF_BYCOMMAND);
    auto b = menus::findItem(handle, last, MF_BYCOMMAND);
    auto c = menus::findItem(handle, check, MF_BYCOMMAND);
    if (!a || !b || !c || a->menu != b->menu || c->menu != a->menu) return FALSE;
    menu = a->menu;
    from = a->position, to = b->position, checked = c->position;
  }
  // With from = 2 and to = 4, a checked position of 3 passes and 5 fails. All bounds are tested
  // before the loop, so a refused call changes no item.
  if (from > to || to >= menu->items.size() || checked < from || checked > to) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  for (size_t i = from; i <= to; ++i) {
    menu->items[i].state = (menu->items[i].state & ~MF_CHECKED) | (i == checked ? MF_CHECKED : 0);
  }
  return TRUE;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags) {
  auto place = menus::findItem(menu, item, flags);
  if (!place) return 0;
  const std::u16string& found = place->item().text;
  // Without a buffer the answer is the full length, not counting the terminator, so a caller can
  // size its buffer first.
  if (!text) return static_cast<int>(found.size());
  if (size <= 0) return 0;
  // One place is kept for the terminator: "Open" into a buffer of 3 gives "Op" and returns 2.
  size_t copied = std::min<size_t>(found.size(), static_cast<size_t>(size) - 1);
  std::copy_n(found.begin(), copied, text);
  text[copied] = 0;
  return static_cast<int>(copied);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  // `enable` carries both the way to look up the item and its new state. MF_ENABLED is 0, so
  // passing it clears both the grey and the disabled bit.
  auto place = menus::findItem(menu, item, enable);
  if (!place) return static_cast<BOOL>(kNoItem);
  UINT previous = place->item().state & (MF_GRAYED | MF_DISABLED);
  place->item().state = (place->item().state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  auto place = menus::findItem(menu, item, check);
  if (!place) return kNoItem;
  // The answer is the check state before the change, so the caller can restore it later.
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
    // A greyed pop-up with 3 items answers 0x311: the count 3 above, MF_POPUP (0x10) and MF_GRAYED
    // (1) below. The mask keeps higher flags from mixing with the count.
    return (count << 8) | (flagsOf(found) & 0xFF);
  }
  return flagsOf(found);
}

int GetMenuItemCount(HMENU handle) {
  auto menu = menus::findMenu(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
  // A negative position is refused before the cast, which would otherwise turn it into a huge
  // index.
  if (position < 0) return kNoItem;
  auto place = menus::findItem(handle, static_cast<UINT>(position), MF_BYPOSITION);
  // A pop-up has no command of its own, so it answers like a missing item.
  if (!place || (place->item().type & MF_POPUP)) return kNoItem;
  return place->item().id;
}

HMENU GetSubMenu(HMENU handle, int position) {
  if (position < 0) return nullptr;
  auto place = menus::findItem(handle, static_cast<UINT>(position), MF_BYPOSITION);
  if (!place || !(place->item().type & MF_POPUP)) return nullptr;
  return place->item().submenu;
}

// Fills just the fields that fMask asks for and leaves the rest of the structure alone.
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto place = menus::findItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!place) return FALSE;
  const menus::MenuItem& found = place->item();
  if (info->fMask & MIIM_TYPE) {
    // MF_POPUP is an internal mark here; callers learn of a sub-menu through MIIM_SUBMENU.
    info->fType = found.type & ~MF_POPUP;
    if (!(found.type & MF_SEPARATOR)) {
      if (info->dwTypeData && info->cch > 0) {
        // cch is the buffer size on the way in, and the test above for more than zero keeps cch -
        // 1 from wrapping round.
        size_t copied = std::min<size_t>(found.text.size(), info->cch - 1);
        std::copy_n(found.text.begin(), copied, info->dwTypeData);
        info->dwTypeData[copied] = 0;
      }
      // On the way out cch is the full text length even if the copy was cut short or there was no
      // buffer, so a caller can ask for the length first.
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
    // The sub-menu is checked before any field is written, so an unknown handle leaves the whole
    // item unchanged.
    if (info->hSubMenu && !menus::findMenu(info->hSubMenu)) return FALSE;
    found.submenu = info->hSubMenu;
    found.type = info->hSubMenu ? (found.type | MF_POPUP) : (found.type & ~MF_POPUP);
  }
  if (info->fMask & MIIM_TYPE) {
    // The pop-up mark follows the sub-menu alone: it is kept from the item, and one in fType is
    // ignored. Otherwise a change of type could separate the mark from the handle.
    found.type = (found.type & MF_POPUP) | (info->fType & ~MF_POPUP);
    // The text is read up to its terminator and cch is not consulted; a separator or a null
    // pointer clears the old text.
    found.text = (info->fType & MF_SEPARATOR) || !info->dwTypeData ? u"" : std::u16string(info->dwTypeData);
  }
  if (info->fMask & MIIM_STATE) found.state = info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  if (info->fMask & MIIM_ID) found.id = info->wID;
  if (info->fMask & MIIM_DATA) found.data = info->dwItemData;
  return TRUE;
}
