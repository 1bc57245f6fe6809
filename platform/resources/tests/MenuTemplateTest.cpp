#include "hdk/MenuTemplate.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuTemplate, MenuBytesAreLaidOutItemByItem) {
  hdk::MenuTemplate menu;
  menu.items.push_back({0x10, 0, u"T", {{0x0008, 0x0102, u"a", {}}, {0x0800, 0, u"", {}}}});
  const std::vector<uint8_t> expected = {
      1, 0,                    // version
      1, 0,                    // one item
      0x10, 0, 0, 0, 1, 0, 'T', 0,  // pop-up "T"
      2, 0,                    // its two items
      8, 0, 2, 1, 1, 0, 'a', 0,     // checked, command 0x0102
      0, 8, 0, 0, 0, 0,             // separator
  };
  EXPECT_EQ(hdk::encodeMenuTemplate(menu), expected);
  EXPECT_EQ(hdk::decodeMenuTemplate(expected), menu);
}

TEST(MenuTemplate, MenuBarAndToolbarBytes) {
  hdk::MenuBarTemplate bar{2100, {{2106, 0x04, 0x18, -2, 0, 2150, u""}}};
  const std::vector<uint8_t> barBytes = {
      1, 0, 0x34, 0x08, 1, 0,                                     // version, menu 2100, one button
      0x3A, 0x08, 0x04, 0x18, 0xFE, 0xFF, 0, 0, 0x66, 0x08, 0, 0,  // 2106, state, style, no image, pop-up 0, string 2150
  };
  EXPECT_EQ(hdk::encodeMenuBarTemplate(bar), barBytes);
  EXPECT_EQ(hdk::decodeMenuBarTemplate(barBytes), bar);

  hdk::ToolbarTemplate toolbar{18, 19, {2514, 0}};
  const std::vector<uint8_t> toolbarBytes = {1, 0, 18, 0, 19, 0, 2, 0, 0xD2, 0x09, 0, 0};
  EXPECT_EQ(hdk::encodeToolbarTemplate(toolbar), toolbarBytes);
  EXPECT_EQ(hdk::decodeToolbarTemplate(toolbarBytes), toolbar);
}

TEST(MenuTemplate, RefusesDamagedMenus) {
  hdk::MenuTemplate menu;
  menu.items.push_back({0x10, 0, u"Tools", {{0, 7, u"Info", {}}}});
  auto bytes = hdk::encodeMenuTemplate(menu);
  std::string error;
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_FALSE(hdk::decodeMenuTemplate(shorter, &error)) << cut;
  }

  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  auto longer = bytes;
  longer.push_back(0);
  auto unknownFlag = bytes;
  unknownFlag[5] = 0x40;  // 0x4010 on the pop-up
  std::vector<uint8_t> separatorPopup = {1, 0, 1, 0, 0x10, 0x08, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> deep = {1, 0};
  for (int i = 0; i <= hdk::kMaxMenuDepth + 1; ++i) deep.insert(deep.end(), {1, 0, 0x10, 0, 0, 0, 0, 0});
  deep.insert(deep.end(), {0, 0});
  const Case cases[] = {
      {longer, "bytes left over after the menu"},
      {unknownFlag, "menu item with unknown flags"},
      {separatorPopup, "menu separator that opens a pop-up"},
      {deep, "menu nested too deeply"},
      {{2, 0, 0, 0}, "menu of an unknown version or cut short"},
      {{1, 0, 0xFF, 0xFF}, "menu with too many items"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(hdk::decodeMenuTemplate(c.bytes, &error)) << c.reason;
    EXPECT_EQ(error, c.reason);
  }
  EXPECT_FALSE(hdk::decodeToolbarTemplate(std::vector<uint8_t>{1, 0, 0, 0, 15, 0, 0, 0}, &error));
  EXPECT_EQ(error, "toolbar with empty buttons");
}

}  // namespace
