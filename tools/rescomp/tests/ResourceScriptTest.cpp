#include "ResourceScript.h"

#include <gtest/gtest.h>

#include <array>

#include "win32/commandbar.h"
#include "win32/dialogs.h"

namespace {

using hdk::ResourceKey;
using hdk::rescomp::parseResourceScript;

std::optional<std::string> noIncludes(const std::string&) { return std::nullopt; }

// A script kept apart from its component (a translation) includes the
// component's header, which includes its neighbours by their own folder.
TEST(ResourceScript, ANestedIncludeIsReadFromTheFolderOfItsIncluder) {
  std::vector<std::string> asked;
  auto readInclude = [&](const std::string& name) -> std::optional<std::string> {
    asked.push_back(name);
    if (name == "../../setup/app/resource.h") return "#include \"../lib/strings.h\"\n#define IDD_MAIN 101\n";
    if (name == "../../setup/app/../lib/strings.h") return "#define IDS_DONE 7\n";
    return std::nullopt;
  };
  std::string error;
  auto contents = parseResourceScript("#include \"../../setup/app/resource.h\"\nSTRINGTABLE\nBEGIN\n IDS_DONE \"Fertig\"\nEND\n",
                                      readInclude, &error);
  ASSERT_TRUE(contents) << error;
  EXPECT_EQ(contents->strings.at(7), u"Fertig");
  EXPECT_EQ(asked, (std::vector<std::string>{"../../setup/app/resource.h", "../../setup/app/../lib/strings.h"}));
}

TEST(ResourceScript, ReadsStringsAndFileResources) {
  const char* script = R"(// header
#include "resource.h"
#define IDS_LOCAL 7
STRINGTABLE DISCARDABLE
BEGIN
  IDS_TITLE "PhoneBook"
  IDS_LOCAL, L"Tab\there ""quoted"" \\ \"x\"\nend"
  0x20 "hex id"
END
/* a block
   comment */
IDB_LOGO  BITMAP  "logo.bmp"
100       CMD_MAP "voice.cmdmap"
ok_icon   png     "ok.png"
7         RCDATA  PRELOAD "table.bin"
LANGUAGE 9, 1
)";
  auto readInclude = [](const std::string& name) -> std::optional<std::string> {
    if (name != "resource.h") return std::nullopt;
    return "#ifndef RESOURCE_H\n#define IDS_TITLE 4412\n  #define IDB_LOGO 120\n#endif\n";
  };
  std::string error;
  auto contents = parseResourceScript(script, readInclude, &error);
  ASSERT_TRUE(contents) << error;
  EXPECT_EQ(contents->includes, std::vector<std::string>{"resource.h"});
  ASSERT_EQ(contents->strings.size(), 3u);
  EXPECT_EQ(contents->strings.at(4412), u"PhoneBook");
  EXPECT_EQ(contents->strings.at(7), u"Tab\there \"quoted\" \\ \"x\"\nend");
  EXPECT_EQ(contents->strings.at(32), u"hex id");

  ASSERT_EQ(contents->files.size(), 4u);
  EXPECT_EQ(contents->files[0].type, ResourceKey::fromNumber(2));
  EXPECT_EQ(contents->files[0].name, ResourceKey::fromNumber(120));
  EXPECT_EQ(contents->files[0].file, "logo.bmp");
  EXPECT_EQ(contents->files[1].type, ResourceKey::fromName(u"CMD_MAP"));
  EXPECT_EQ(contents->files[1].name, ResourceKey::fromNumber(100));
  EXPECT_EQ(contents->files[2].type, ResourceKey::fromName(u"PNG"));
  EXPECT_EQ(contents->files[2].name, ResourceKey::fromName(u"OK_ICON"));
  EXPECT_EQ(contents->files[3].type, ResourceKey::fromNumber(10));
  EXPECT_EQ(contents->files[3].line, 15);
}

TEST(ResourceScript, ReadsDialogsWithTheirControlsStylesAndFont) {
  const char* script = R"(#define IDD_NAME 200
#define IDC_STATIC (-1)
#define IDC_NAME 1001
#define IDC_RING 1002
#define IDC_LIST 1003
IDD_NAME DIALOGEX DISCARDABLE 2, 3, 120, 80, 0
STYLE WS_POPUP | WS_VISIBLE | DS_CENTER
EXSTYLE 0x80000000
CAPTION "Name"
FONT 8, "Tahoma", 0, 0, 1
BEGIN
  LTEXT         "Name:", IDC_STATIC, 4, 4, 40, 10
  EDITTEXT      IDC_NAME, 4, 16, 112, 12, ES_AUTOHSCROLL | NOT WS_BORDER, WS_EX_CLIENTEDGE
  CONTROL       "Ring", IDC_RING, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 32, 60, 10
  LISTBOX       IDC_LIST, 4, 44, 60, -2
  DEFPUSHBUTTON "OK", IDOK, 4, 60, 50, 14
END
)";
  std::string error;
  auto contents = parseResourceScript(script, noIncludes, &error);
  ASSERT_TRUE(contents) << error;
  ASSERT_EQ(contents->dialogs.size(), 1u);
  EXPECT_EQ(contents->dialogs[0].name, ResourceKey::fromNumber(200));
  const hdk::DialogTemplate& d = contents->dialogs[0].dialog;
  EXPECT_EQ(d.style, WS_POPUP | WS_VISIBLE | DS_CENTER | DS_SETFONT);
  EXPECT_EQ(d.exStyle, 0x80000000u);
  EXPECT_EQ((std::array<int, 4>{d.x, d.y, d.width, d.height}), (std::array<int, 4>{2, 3, 120, 80}));
  EXPECT_EQ(d.caption, u"Name");
  EXPECT_EQ(d.fontFace, u"Tahoma");
  EXPECT_EQ(d.pointSize, 8);

  const uint32_t child = WS_CHILD | WS_VISIBLE;
  const hdk::DialogItemTemplate expected[] = {
      {child | SS_LEFT | WS_GROUP, 0, 4, 4, 40, 10, 0xFFFF, u"Static", u"Name:"},
      {child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 4, 16, 112, 12, 1001, u"Edit", u""},
      {child | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 4, 32, 60, 10, 1002, u"Button", u"Ring"},
      {child | LBS_NOTIFY | WS_BORDER, 0, 4, 44, 60, -2, 1003, u"ListBox", u""},
      {child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 4, 60, 50, 14, IDOK, u"Button", u"OK"},
  };
  ASSERT_EQ(d.items.size(), std::size(expected));
  for (size_t i = 0; i < d.items.size(); ++i) EXPECT_EQ(d.items[i], expected[i]) << "control " << i;
}

TEST(ResourceScript, ReadsMenusMenuBarsAndToolbars) {
  const char* script = R"(#define IDM_TOOLS 2100
#define IDS_TESTS 32773
IDM_TOOLS MENU DISCARDABLE
BEGIN
  POPUP "&Tools"
  BEGIN
    MENUITEM "Voice &Settings", 2100
    MENUITEM SEPARATOR
    MENUITEM "Mute", 2200, CHECKED, GRAYED
    POPUP "More" BEGIN MENUITEM "Info", 2105, INACTIVE END
  END
  MENUITEM "Call", 2192
END
2100 SHMENUBAR MENU IDM_TOOLS
BEGIN
  BUTTON 2106, "Tools", TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, I_IMAGENONE, 0
  BUTTON 32774, IDS_TESTS
  BUTTON 2513, "", TBSTATE_ENABLED | TBSTATE_HIDDEN, TBSTYLE_BUTTON, 3
END
2147 TOOLBAR 18, 19
BEGIN
  BUTTON 2514
  SEPARATOR
  BUTTON 2515
END
)";
  std::string error;
  auto contents = parseResourceScript(script, noIncludes, &error);
  ASSERT_TRUE(contents) << error;

  using Item = hdk::MenuItemTemplate;
  ASSERT_EQ(contents->menus.size(), 1u);
  EXPECT_EQ(contents->menus[0].name, ResourceKey::fromNumber(2100));
  const std::vector<Item> tools = {
      {0, 2100, u"Voice &Settings", {}},
      {MF_SEPARATOR, 0, u"", {}},
      {MF_CHECKED | MF_GRAYED, 2200, u"Mute", {}},
      {MF_POPUP, 0, u"More", {{MF_DISABLED, 2105, u"Info", {}}}},
  };
  const std::vector<Item> expected = {{MF_POPUP, 0, u"&Tools", tools}, {0, 2192, u"Call", {}}};
  EXPECT_EQ(contents->menus[0].menu.items, expected);

  ASSERT_EQ(contents->menuBars.size(), 1u);
  const auto& bar = contents->menuBars[0].bar;
  EXPECT_EQ(bar.menuId, 2100);
  const std::vector<hdk::MenuBarButtonTemplate> buttons = {
      {2106, TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, I_IMAGENONE, 0, 0, u"Tools"},
      {32774, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, I_IMAGENONE, 0xFFFF, 32773, u""},
      {2513, TBSTATE_ENABLED | TBSTATE_HIDDEN, TBSTYLE_BUTTON, 3, 0xFFFF, 0, u""},
  };
  EXPECT_EQ(bar.buttons, buttons);

  ASSERT_EQ(contents->toolbars.size(), 1u);
  EXPECT_EQ(contents->toolbars[0].toolbar, (hdk::ToolbarTemplate{18, 19, {2514, 0, 2515}}));
}

// A LANGUAGE line puts what follows in that language's set; the same ids may
// then be given again, once for each language.
TEST(ResourceScript, LanguageLinesMakeSetsOfTheSameIds) {
  const char* script = R"(STRINGTABLE
BEGIN
  1 "Next"
END
1 DIALOG 0, 0, 10, 10
BEGIN
END
LANGUAGE LANG_GERMAN, SUBLANG_NEUTRAL
STRINGTABLE
BEGIN
  1 "Weiter"
END
1 DIALOG 0, 0, 10, 10
BEGIN
END
2 DIALOG 0, 0, 10, 10
LANGUAGE LANG_FRENCH, SUBLANG_FRENCH
BEGIN
END
LANGUAGE 0x0A, 3
1 PNG "es.png"
)";
  std::string error;
  auto contents = parseResourceScript(script, noIncludes, &error);
  ASSERT_TRUE(contents) << error;
  EXPECT_EQ(contents->strings.at(1), u"Next");
  EXPECT_EQ(contents->languageStrings.at(0x0007).at(1), u"Weiter");
  ASSERT_EQ(contents->dialogs.size(), 3u);
  EXPECT_EQ(contents->dialogs[0].language, 0);
  EXPECT_EQ(contents->dialogs[1].language, 0x0007);
  EXPECT_EQ(contents->dialogs[2].language, 0x040C) << "the dialog's own option";
  ASSERT_EQ(contents->files.size(), 1u);
  EXPECT_EQ(contents->files[0].language, 0x0C0A);
}

TEST(ResourceScript, ReportsMistakesWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 \"open", "line 3: text without closing quote"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "STRINGTABLE without END"},
      {"STRINGTABLE\nBEGIN\n  UNKNOWN \"a\"\nEND", "line 3: unknown id UNKNOWN"},
      {"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND", "line 3: string id above 65535"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND", "line 4: string 1 given twice"},
      {"STRINGTABLE\nBEGIN\n  1 \"\\q\"\nEND", "line 3: unknown escape \\q"},
      {"\n\n1 MENUEX \"x\"", "line 3: MENUEX resources are not supported yet"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 1\n", "menu without END"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 1, BOLD\nEND", "line 3: unknown menu option BOLD"},
      {"1 MENU\nBEGIN\n  ITEM \"a\", 1\nEND", "line 3: expected MENUITEM or POPUP, not ITEM"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 70000\nEND", "line 3: menu command above 65535"},
      {"1 MENU\nBEGIN\nEND\n1 MENU\nBEGIN\nEND", "line 4: menu given twice"},
      {"1 SHMENUBAR\nBEGIN\n  BUTTON 5, \"a\", 4, 8, -2, 0\nEND", "line 3: a drop-down button needs the menu bar's MENU"},
      {"1 SHMENUBAR\nBEGIN\n  MENUITEM 5, \"a\"\nEND", "line 3: expected BUTTON in the menu bar"},
      {"1 TOOLBAR 0, 15\nBEGIN\nEND", "line 1: toolbar button size out of range"},
      {"1 TOOLBAR 16, 15\nBEGIN\n  BUTTON 0\nEND", "line 3: toolbar command out of range"},
      {"1 DIALOG 0, 0, 10\nBEGIN\nEND", "line 2: expected ,"},
      {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_BOGUS\nBEGIN\nEND", "line 2: unknown id WS_BOGUS"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 3, 0, 0, 1, 1\nEND", "line 3: unknown dialog control SLIDER"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n", "dialog without END"},
      {"1 DIALOG 0, 0, 40000, 10\nBEGIN\nEND", "line 1: dialog unit out of range"},
      {"1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND", "line 4: dialog given twice"},
      {"1 PNG logo.png", "line 1: expected a quoted file name"},
      {"1 PNG \"a\"\n1 png \"b\"", "line 2: resource given twice"},
      {"#include \"missing.h\"", "line 1: cannot read missing.h"},
      {"12x RCDATA \"a\"", "line 1: bad number 12x"},
      {"LANGUAGE 7, 0\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND", "line 5: dialog given twice"},
      {"LANGUAGE 7, 0\nSTRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND", "line 5: string 1 given twice"},
      {"LANGUAGE 0x400, 0", "line 1: language out of range"},
      {"LANGUAGE LANG_KLINGON, 0", "line 1: unknown id LANG_KLINGON"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseResourceScript(c.script, noIncludes, &error)) << c.script;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " gave " << error;
  }
}

}  // namespace
