#include "hdk/MenuTemplate.h"

#include "ByteReader.h"

namespace hdk {
namespace {

using resources::appendLe16;
using resources::appendText;
using resources::ByteReader;

// MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR
constexpr uint16_t kItemFlags = 0x0001 | 0x0002 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0800;
constexpr uint16_t kPopupFlag = 0x0010;
constexpr uint16_t kSeparatorFlag = 0x0800;
constexpr uint16_t kMaxItems = 1024;

void appendItems(std::vector<uint8_t>& out, const std::vector<MenuItemTemplate>& items) {
  appendLe16(out, static_cast<uint16_t>(items.size()));
  for (const auto& item : items) {
    uint16_t flags = item.flags;
    if (!item.items.empty()) flags |= kPopupFlag;
    appendLe16(out, flags);
    appendLe16(out, item.id);
    appendText(out, item.text);
    if (flags & kPopupFlag) appendItems(out, item.items);
  }
}

template <class T>
std::optional<T> refuse(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

// Reads one item list; the reason of a refusal goes to `error`.
bool readItems(ByteReader& in, std::vector<MenuItemTemplate>& items, int depth, std::string& error) {
  if (depth > kMaxMenuDepth) {
    error = "menu nested too deeply";
    return false;
  }
  uint16_t count = 0;
  if (!in.u16(count)) {
    error = "menu cut short";
    return false;
  }
  if (count > kMaxItems) {
    error = "menu with too many items";
    return false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    MenuItemTemplate item;
    if (!in.u16(item.flags) || !in.u16(item.id) || !in.text(item.text)) {
      error = "menu cut short";
      return false;
    }
    if (item.flags & ~kItemFlags) {
      error = "menu item with unknown flags";
      return false;
    }
    if ((item.flags & kPopupFlag) && (item.flags & kSeparatorFlag)) {
      error = "menu separator that opens a pop-up";
      return false;
    }
    if ((item.flags & kPopupFlag) && !readItems(in, item.items, depth + 1, error)) return false;
    items.push_back(std::move(item));
  }
  return true;
}

bool readVersion(ByteReader& in) {
  uint16_t version = 0;
  return in.u16(version) && version == kMenuTemplateVersion;
}

}  // namespace

std::vector<uint8_t> encodeMenuTemplate(const MenuTemplate& menu) {
  std::vector<uint8_t> out;
  appendLe16(out, kMenuTemplateVersion);
  appendItems(out, menu.items);
  return out;
}

std::vector<uint8_t> encodeMenuBarTemplate(const MenuBarTemplate& bar) {
  std::vector<uint8_t> out;
  appendLe16(out, kMenuTemplateVersion);
  appendLe16(out, bar.menuId);
  appendLe16(out, static_cast<uint16_t>(bar.buttons.size()));
  for (const auto& button : bar.buttons) {
    appendLe16(out, button.command);
    out.push_back(button.state);
    out.push_back(button.style);
    appendLe16(out, static_cast<uint16_t>(button.image));
    appendLe16(out, button.popup);
    appendLe16(out, button.stringId);
    appendText(out, button.text);
  }
  return out;
}

std::vector<uint8_t> encodeToolbarTemplate(const ToolbarTemplate& toolbar) {
  std::vector<uint8_t> out;
  appendLe16(out, kMenuTemplateVersion);
  appendLe16(out, toolbar.width);
  appendLe16(out, toolbar.height);
  appendLe16(out, static_cast<uint16_t>(toolbar.commands.size()));
  for (uint16_t command : toolbar.commands) appendLe16(out, command);
  return out;
}

std::optional<MenuTemplate> decodeMenuTemplate(std::span<const uint8_t> bytes, std::string* error) {
  ByteReader in(bytes);
  if (!readVersion(in)) return refuse<MenuTemplate>(error, "menu of an unknown version or cut short");
  MenuTemplate menu;
  std::string reason;
  if (!readItems(in, menu.items, 0, reason)) {
    if (error) *error = reason;
    return std::nullopt;
  }
  if (!in.atEnd()) return refuse<MenuTemplate>(error, "bytes left over after the menu");
  return menu;
}

std::optional<MenuBarTemplate> decodeMenuBarTemplate(std::span<const uint8_t> bytes, std::string* error) {
  ByteReader in(bytes);
  if (!readVersion(in)) return refuse<MenuBarTemplate>(error, "menu bar of an unknown version or cut short");
  MenuBarTemplate bar;
  uint16_t count = 0;
  if (!in.u16(bar.menuId) || !in.u16(count)) return refuse<MenuBarTemplate>(error, "menu bar cut short");
  if (count > kMaxItems) return refuse<MenuBarTemplate>(error, "menu bar with too many buttons");
  for (uint16_t i = 0; i < count; ++i) {
    MenuBarButtonTemplate button;
    uint16_t stateAndStyle = 0;
    if (!in.u16(button.command) || !in.u16(stateAndStyle) || !in.i16(button.image) || !in.u16(button.popup) ||
        !in.u16(button.stringId) || !in.text(button.text)) {
      return refuse<MenuBarTemplate>(error, "menu bar cut short");
    }
    button.state = static_cast<uint8_t>(stateAndStyle & 0xFF);
    button.style = static_cast<uint8_t>(stateAndStyle >> 8);
    bar.buttons.push_back(std::move(button));
  }
  if (!in.atEnd()) return refuse<MenuBarTemplate>(error, "bytes left over after the menu bar");
  return bar;
}

std::optional<ToolbarTemplate> decodeToolbarTemplate(std::span<const uint8_t> bytes, std::string* error) {
  ByteReader in(bytes);
  if (!readVersion(in)) return refuse<ToolbarTemplate>(error, "toolbar of an unknown version or cut short");
  ToolbarTemplate toolbar;
  uint16_t count = 0;
  if (!in.u16(toolbar.width) || !in.u16(toolbar.height) || !in.u16(count)) {
    return refuse<ToolbarTemplate>(error, "toolbar cut short");
  }
  if (toolbar.width == 0 || toolbar.height == 0) return refuse<ToolbarTemplate>(error, "toolbar with empty buttons");
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t command = 0;
    if (!in.u16(command)) return refuse<ToolbarTemplate>(error, "toolbar cut short");
    toolbar.commands.push_back(command);
  }
  if (!in.atEnd()) return refuse<ToolbarTemplate>(error, "bytes left over after the toolbar");
  return toolbar;
}

}  // namespace hdk
