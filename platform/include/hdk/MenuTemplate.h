// Menus, Pocket PC menu bars and toolbars as the resource bundle stores them.
//
// Menu (type 4), little-endian:
//   u16 version (1), then an item list:
//   u16 count, per item: u16 flags (MF_GRAYED, MF_DISABLED, MF_CHECKED,
//   MF_POPUP, MF_MENUBARBREAK, MF_MENUBREAK, MF_SEPARATOR), u16 command,
//   text; an MF_POPUP item is followed by its own item list.
//
// Menu bar (type "SHMENUBAR"):
//   u16 version (1), u16 menu id (whose pop-ups the drop-down buttons open;
//   0 for none), u16 button count, per button: u16 command, u8 state
//   (TBSTATE_...), u8 style (TBSTYLE_...), i16 image (-2: none), u16 pop-up
//   index in the menu (0xFFFF: none), u16 string id, text. The text is the
//   button's label; when empty, string `string id` of the module is.
//
// Toolbar (type 241): u16 version (1), u16 button width, u16 button height,
//   u16 count, count x u16 command (0: a separator). The buttons' pictures
//   are the bitmap of the same id, one button width each, left to right.
//
// A text is a u16 count of UTF-16 code units followed by them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hdk {

struct MenuItemTemplate {
  uint16_t flags = 0;
  uint16_t id = 0;
  std::u16string text;
  std::vector<MenuItemTemplate> items;  // of a pop-up
  bool operator==(const MenuItemTemplate&) const = default;
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> items;
  bool operator==(const MenuTemplate&) const = default;
};

struct MenuBarButtonTemplate {
  uint16_t command = 0;
  uint8_t state = 0;
  uint8_t style = 0;
  int16_t image = -2;
  uint16_t popup = 0xFFFF;
  uint16_t stringId = 0;
  std::u16string text;
  bool operator==(const MenuBarButtonTemplate&) const = default;
};

struct MenuBarTemplate {
  uint16_t menuId = 0;
  std::vector<MenuBarButtonTemplate> buttons;
  bool operator==(const MenuBarTemplate&) const = default;
};

struct ToolbarTemplate {
  uint16_t width = 16;
  uint16_t height = 15;
  std::vector<uint16_t> commands;  // 0: separator
  bool operator==(const ToolbarTemplate&) const = default;
};

inline constexpr uint16_t kMenuTemplateVersion = 1;
inline constexpr uint32_t kResourceTypeToolbar = 241;
inline constexpr char16_t kResourceTypeMenuBar[] = u"SHMENUBAR";
// Pop-ups nest no deeper than this; a deeper menu is refused as malformed.
inline constexpr int kMaxMenuDepth = 8;

std::vector<uint8_t> encodeMenuTemplate(const MenuTemplate& menu);
std::vector<uint8_t> encodeMenuBarTemplate(const MenuBarTemplate& bar);
std::vector<uint8_t> encodeToolbarTemplate(const ToolbarTemplate& toolbar);

// Nullopt with a reason when the bytes are cut short, carry another version,
// leave bytes over, nest too deep or carry flags a menu item cannot have.
std::optional<MenuTemplate> decodeMenuTemplate(std::span<const uint8_t> bytes, std::string* error = nullptr);
std::optional<MenuBarTemplate> decodeMenuBarTemplate(std::span<const uint8_t> bytes, std::string* error = nullptr);
std::optional<ToolbarTemplate> decodeToolbarTemplate(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace hdk
