// Menu objects: items by position and by command, their states and types,
// menus from resources.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "win32/errors.h"

namespace hdk::testing {
namespace {

constexpr UINT kNoItem = 0xFFFFFFFFu;

std::vector<UINT> idsOf(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  return ids;
}

UINT typeAt(HMENU menu, UINT position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE;
  EXPECT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info));
  return info.fType;
}

class MenuTest : public MenuFixture {
 protected:
  // Tools: Settings, separator, Voicemail, Favourites > (Anna 41000, Bob 41001)
  void SetUp() override {
    MenuFixture::SetUp();
    menu_ = CreatePopupMenu();
    favourites_ = CreatePopupMenu();
    AppendMenuW(favourites_, MF_STRING, 41000, u"Anna");
    AppendMenuW(favourites_, MF_STRING, 41001, u"Bob");
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 2100, u"Settings"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 2451, u"Voicemail"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(favourites_), u"Favourites"));
  }
  void TearDown() override {
    DestroyMenu(menu_);
    MenuFixture::TearDown();
  }

  HMENU menu_ = nullptr;
  HMENU favourites_ = nullptr;
};

TEST_F(MenuTest, ItemsAreInsertedAndRemovedByPositionAndByCommand) {
  // A title item and its separator in front, as a menu's owner adds them.
  ASSERT_TRUE(InsertMenuW(menu_, 0, MF_BYPOSITION | MF_STRING, 41033, u"SIM Toolkit"));
  ASSERT_TRUE(InsertMenuW(menu_, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  // Before a command found in a sub-menu; past the end appends.
  ASSERT_TRUE(InsertMenuW(menu_, 41001, MF_BYCOMMAND | MF_STRING, 41002, u"Carl"));
  ASSERT_TRUE(InsertMenuW(menu_, 99, MF_BYPOSITION | MF_STRING, 2105, u"Info"));
  EXPECT_EQ(idsOf(menu_), (std::vector<UINT>{41033, 0, 2100, 0, 2451, kNoItem, 2105}));
  EXPECT_EQ(idsOf(favourites_), (std::vector<UINT>{41000, 41002, 41001}));
  EXPECT_EQ(GetSubMenu(menu_, 5), favourites_);
  EXPECT_EQ(GetSubMenu(menu_, 4), nullptr);

  // The separators are told apart by their type, not their id.
  EXPECT_EQ(typeAt(menu_, 1), MFT_SEPARATOR);
  EXPECT_EQ(typeAt(menu_, 3), MFT_SEPARATOR);
  EXPECT_EQ(typeAt(menu_, 2), MFT_STRING);
  EXPECT_EQ(GetMenuState(menu_, 5, MF_BYPOSITION), (3u << 8) | MF_POPUP) << "a pop-up tells its item count";

  EXPECT_TRUE(RemoveMenu(menu_, 41033, MF_BYCOMMAND));
  EXPECT_TRUE(RemoveMenu(menu_, 0, MF_BYPOSITION));
  EXPECT_TRUE(DeleteMenu(menu_, 41002, MF_BYCOMMAND));
  EXPECT_EQ(idsOf(menu_), (std::vector<UINT>{2100, 0, 2451, kNoItem, 2105}));
  EXPECT_EQ(idsOf(favourites_), (std::vector<UINT>{41000, 41001}));

  WCHAR text[16] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE | MIIM_ID | MIIM_SUBMENU;
  info.dwTypeData = text;
  info.cch = 5;
  ASSERT_TRUE(GetMenuItemInfoW(menu_, 3, TRUE, &info));
  EXPECT_EQ(std::u16string(text), u"Favo") << "cut to the buffer";
  EXPECT_EQ(info.cch, 10u);
  EXPECT_EQ(info.hSubMenu, favourites_);
}

TEST_F(MenuTest, EnableAndCheckAnswerThePreviousState) {
  EXPECT_EQ(EnableMenuItem(menu_, 2451, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(menu_, 2, MF_BYPOSITION | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu_, 41001, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(favourites_, 1, MF_BYPOSITION), MF_GRAYED);

  EXPECT_EQ(CheckMenuItem(menu_, 41000, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu_, 41000, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu_, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(menu_, 2100, MF_BYCOMMAND), MF_CHECKED);
}

TEST_F(MenuTest, ItemsAreReplacedAndRadioCheckedInPlace) {
  ASSERT_TRUE(ModifyMenuW(menu_, 2451, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 2452, u"Speed dial"));
  EXPECT_EQ(GetMenuItemID(menu_, 2), 2452u);
  EXPECT_EQ(GetMenuState(menu_, 2452, MF_BYCOMMAND), MF_GRAYED);
  WCHAR text[8] = {};
  EXPECT_EQ(GetMenuStringW(menu_, 2, text, 8, MF_BYPOSITION), 7);
  EXPECT_EQ(std::u16string(text), u"Speed d");
  EXPECT_EQ(GetMenuStringW(menu_, 2452, nullptr, 0, MF_BYCOMMAND), 10);

  ASSERT_TRUE(CheckMenuItem(menu_, 41000, MF_BYCOMMAND | MF_CHECKED) != static_cast<DWORD>(-1));
  ASSERT_TRUE(CheckMenuRadioItem(menu_, 41000, 41001, 41001, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(favourites_, 0, MF_BYPOSITION), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(favourites_, 1, MF_BYPOSITION), MF_CHECKED);
  EXPECT_FALSE(CheckMenuRadioItem(favourites_, 0, 1, 2, MF_BYPOSITION)) << "the checked item outside the range";

  ASSERT_TRUE(ModifyMenuW(menu_, 3, MF_BYPOSITION | MF_STRING, 2105, u"Info"));
  EXPECT_FALSE(IsMenu(favourites_)) << "the replaced sub-menu is gone";
  EXPECT_FALSE(ModifyMenuW(menu_, 9, MF_BYPOSITION | MF_STRING, 1, u"x"));
  EXPECT_EQ(GetMenuStringW(menu_, 9, text, 8, MF_BYPOSITION), 0);
}

TEST_F(MenuTest, OutOfRangeItemsAnswerTheErrorValues) {
  SetLastError(0);
  EXPECT_FALSE(RemoveMenu(menu_, 4, MF_BYPOSITION));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
  EXPECT_FALSE(DeleteMenu(menu_, 9999, MF_BYCOMMAND));
  EXPECT_FALSE(InsertMenuW(menu_, 9999, MF_BYCOMMAND, 1, u"x"));
  EXPECT_EQ(static_cast<DWORD>(EnableMenuItem(menu_, 4, MF_BYPOSITION | MF_GRAYED)), kNoItem);
  EXPECT_EQ(CheckMenuItem(menu_, 9999, MF_BYCOMMAND | MF_CHECKED), kNoItem);
  EXPECT_EQ(GetMenuState(menu_, 4, MF_BYPOSITION), kNoItem);
  EXPECT_EQ(GetMenuItemID(menu_, 4), kNoItem);
  EXPECT_EQ(GetMenuItemID(menu_, -1), kNoItem);
  EXPECT_EQ(GetSubMenu(menu_, 4), nullptr);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID;
  EXPECT_FALSE(GetMenuItemInfoW(menu_, 4, TRUE, &info));
  EXPECT_EQ(GetMenuItemCount(menu_), 4) << "nothing changed";

  HMENU gone = CreateMenu();
  DestroyMenu(gone);
  EXPECT_EQ(GetMenuItemCount(gone), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_FALSE(AppendMenuW(gone, MF_STRING, 1, u"x"));
  EXPECT_FALSE(AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(gone), u"x"));
}

TEST_F(MenuTest, RemovingKeepsTheSubMenuAndDeletingDestroysIt) {
  ASSERT_TRUE(RemoveMenu(menu_, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(favourites_));
  ASSERT_TRUE(AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(favourites_), u"Favourites"));
  ASSERT_TRUE(DeleteMenu(menu_, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(favourites_));

  HMENU inner = CreatePopupMenu();
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), u"Inner");
  ASSERT_TRUE(DestroyMenu(menu_));
  EXPECT_FALSE(IsMenu(inner));
  menu_ = nullptr;
}

TEST_F(MenuTest, LoadsMenusFromResourcesAndRefusesABrokenOne) {
  HMENU loaded = LoadMenuW(nullptr, MAKEINTRESOURCEW(IDM_CONTEXT));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(GetMenuItemCount(loaded), 2);
  HMENU contacts = GetSubMenu(loaded, 0);
  EXPECT_EQ(idsOf(contacts), (std::vector<UINT>{ID_DISPLAY, 0, ID_ADD}));
  EXPECT_EQ(typeAt(contacts, 1), MFT_SEPARATOR);
  EXPECT_EQ(GetMenuState(contacts, ID_ADD, MF_BYCOMMAND), MF_GRAYED);
  HMENU tools = GetSubMenu(loaded, 1);
  EXPECT_EQ(GetMenuState(tools, ID_INFO, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(idsOf(GetSubMenu(tools, 1)), (std::vector<UINT>{ID_REMOVE, ID_REMOVE_ALL}));
  DestroyMenu(loaded);

  SetLastError(0);
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(IDM_BROKEN)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
}  // namespace hdk::testing
