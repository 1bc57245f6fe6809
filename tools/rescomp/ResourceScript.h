// The text resource script the resource compiler reads: a small part of the
// handheld's resource-script language.
//
//   #include "resource.h"        // only its #define lines are used
//   #define IDS_TITLE 4412
//   STRINGTABLE
//   BEGIN
//     IDS_TITLE "PhoneBook"
//     4413, "Line one\nline two"
//   END
//   IDB_LOGO  BITMAP  "logo.bmp"
//   100       CMD_MAP "voice.cmdmap"
//   ICON_OK   PNG     "ok.png"
//   7         RCDATA  "table.bin"
//   IDI_APP   ICON    "app.ico"       // the icon file as it stands, type 14
//   1         VERS    BEGIN 257, 257, 0x12345678L, "bytes", L"wide" END
//   1 VERSIONINFO ... (see VersionBlock.h)
//
// Ids are numbers, #defined names, or (for resources, not strings) texts that
// become named resources. Memory options (DISCARDABLE, PRELOAD ...) are
// accepted and ignored. A line `LANGUAGE LANG_GERMAN, SUBLANG_NEUTRAL` (names
// or numbers) puts what follows it in that language's set, up to the next
// such line; a dialog's own LANGUAGE option places that dialog only. What
// comes before any is the neutral set. Dialogs:
//
//   IDD_NAME DIALOG 0, 0, 120, 80
//   STYLE WS_POPUP | WS_VISIBLE
//   CAPTION "Name"
//   FONT 8, "Tahoma"
//   BEGIN
//     LTEXT        "Name:", IDC_STATIC, 4, 4, 40, 10
//     EDITTEXT     IDC_NAME, 4, 16, 112, 12, ES_AUTOHSCROLL
//     CONTROL      "Ring", IDC_RING, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 32, 60, 10
//     DEFPUSHBUTTON "OK", IDOK, 4, 60, 50, 14
//   END
//
// (DIALOGEX too); a control's style adds to its kind's own, NOT takes a
// style away. Menus, Pocket PC menu bars and toolbars:
//
//   IDM_TOOLS MENU
//   BEGIN
//     POPUP "&Tools"
//     BEGIN
//       MENUITEM "Voice &Settings", 2100
//       MENUITEM SEPARATOR
//       MENUITEM "Mute", 2200, CHECKED, GRAYED
//     END
//   END
//   IDR_BAR SHMENUBAR MENU IDM_TOOLS
//   BEGIN
//     //     command, text or string id, [state, [style, [image, [pop-up index]]]]
//     BUTTON 2106, "Tools", TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, I_IMAGENONE, 0
//     BUTTON 32774, IDS_TESTS
//   END
//   IDR_TOOLBAR TOOLBAR 16, 15
//   BEGIN
//     BUTTON 2514
//     SEPARATOR
//   END
//
// A menu-bar button is enabled and sized to its text unless its state and
// style say otherwise. MENUEX is not read and is refused with a message.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hdk/DialogTemplate.h"
#include "hdk/MenuTemplate.h"
#include "hdk/ResourceBundle.h"

namespace hdk::rescomp {

struct FileResource {
  ResourceKey type;
  ResourceKey name;
  std::string file;  // as written in the script
  int line = 0;
  uint16_t language = 0;  // LANGID of its set, 0 neutral
};

// A resource whose bytes the script gives itself: inline data
// (`1 VERS BEGIN 257, 257 END`) or a version block.
struct DataResource {
  ResourceKey type;
  ResourceKey name;
  std::vector<uint8_t> bytes;
  int line = 0;
  uint16_t language = 0;  // LANGID of its set, 0 neutral
};

struct DialogResource {
  ResourceKey name;
  DialogTemplate dialog;
  int line = 0;
  uint16_t language = 0;  // LANGID of its set, 0 neutral
};

struct MenuResource {
  ResourceKey name;
  MenuTemplate menu;
  int line = 0;
  uint16_t language = 0;  // LANGID of its set, 0 neutral
};

struct MenuBarResource {
  ResourceKey name;
  MenuBarTemplate bar;
  int line = 0;
  uint16_t language = 0;  // LANGID of its set, 0 neutral
};

struct ToolbarResource {
  ResourceKey name;
  ToolbarTemplate toolbar;
  int line = 0;
  uint16_t language = 0;  // LANGID of its set, 0 neutral
};

struct ScriptContents {
  std::map<uint32_t, std::u16string> strings;  // the neutral set
  std::map<uint16_t, std::map<uint32_t, std::u16string>> languageStrings;  // by LANGID
  std::vector<FileResource> files;
  std::vector<DialogResource> dialogs;
  std::vector<MenuResource> menus;
  std::vector<MenuBarResource> menuBars;
  std::vector<ToolbarResource> toolbars;
  std::vector<DataResource> data;
  std::vector<std::string> includes;  // every file read for #include
};

// Reads an #include'd file by the name written; nullopt when it cannot.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// Parses a UTF-8 script; on a mistake returns nullopt and "line N: reason".
std::optional<ScriptContents> parseResourceScript(std::string_view text, const IncludeReader& readInclude,
                                                  std::string* error);

}  // namespace hdk::rescomp
