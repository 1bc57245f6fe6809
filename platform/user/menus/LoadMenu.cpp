// LoadMenuW: a menu object built from the module's menu resource.
#include "Menu.h"
#include "hdk/MenuTemplate.h"
#include "win32/errors.h"

namespace {

// Fills `menu` with the items; the sub-menus are made as pop-up menus.
void build(HMENU menu, const std::vector<hdk::MenuItemTemplate>& items) {
  for (const auto& item : items) {
    if (item.flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      build(sub, item.items);
      AppendMenuW(menu, item.flags, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
    } else {
      AppendMenuW(menu, item.flags, item.id, item.text.c_str());
    }
  }
}

}  // namespace

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_MENU);
  if (!found) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  auto decoded = hdk::decodeMenuTemplate(std::span(bytes, SizeofResource(instance, found)));
  if (!decoded) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HMENU menu = CreateMenu();
  build(menu, decoded->items);
  return menu;
}
