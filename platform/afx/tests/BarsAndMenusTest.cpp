// Objects of toolbars, the command bar and menus.
#include <optional>
#include <vector>

#include "AfxFixture.h"
#include "afx/CToolBar.h"
#include "afxtest.h"
#include "hdk/ModalResponders.h"

namespace {

using afxtest::AfxTest;

class BarsAndMenusTest : public AfxTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.CreateEx(0, nullptr, u"Window", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
  }
  CWnd window_;
};

TEST_F(BarsAndMenusTest, ToolbarFromItsResourceTakesItsRowAtTheBottom) {
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&window_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 100));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_TOOLS));
  EXPECT_EQ(toolbar.GetCount(), 4);
  EXPECT_EQ(toolbar.GetItemID(0), static_cast<UINT>(ID_TOOL_NEW));
  EXPECT_EQ(toolbar.GetItemID(1), 0u) << "a separator";
  EXPECT_EQ(toolbar.CommandToIndex(ID_TOOL_DELETE), 3);
  EXPECT_FALSE(toolbar.LoadToolBar(9999));

  UINT id = 0, style = 0;
  int image = -1;
  toolbar.GetButtonInfo(3, id, style, image);
  EXPECT_EQ(image, 2);
  toolbar.SetButtonStyle(3, MAKELONG(TBSTYLE_BUTTON, TBSTATE_INDETERMINATE));
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONINDETERMINATE, ID_TOOL_DELETE));

  CWnd pane;
  ASSERT_TRUE(pane.Create(nullptr, u"Pane", WS_VISIBLE, CRect(0, 0, 1, 1), &window_, AFX_IDW_PANE_FIRST));
  window_.RepositionBars(100, 100, AFX_IDW_PANE_FIRST);
  CRect bar, rest;
  ::GetWindowRect(toolbar.m_hWnd, &bar);
  ::GetWindowRect(pane.m_hWnd, &rest);
  EXPECT_EQ(bar.bottom, 26 + 268);
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.Width(), 240);
  EXPECT_GT(bar.Height(), 15);
  EXPECT_EQ(rest, CRect(0, 26, 240, bar.top)) << "the pane has what the bar left";
}


TEST_F(BarsAndMenusTest, CommandBarCarriesTheMenuBarAndItsMenus) {
  CCommandBar bar;
  ASSERT_TRUE(bar.CreateEx(&window_));
  EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_TOOLBAR);
  ASSERT_TRUE(bar.InsertMenuBar(IDM_BAR));
  CMenu* tools = bar.GetMenu();
  ASSERT_NE(tools, nullptr);
  CMenu* popup = tools->GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetMenuItemCount(), 3);
  popup->CheckMenuItem(ID_MENU_MUTE, MF_BYCOMMAND | MF_CHECKED);
  EXPECT_TRUE(popup->GetMenuState(ID_MENU_MUTE, MF_BYCOMMAND) & MF_CHECKED);
  // The command bar lies in the shell's bar: the window's area stays whole.
  CWnd pane;
  ASSERT_TRUE(pane.Create(nullptr, u"Pane", WS_VISIBLE, CRect(0, 0, 1, 1), &window_, AFX_IDW_PANE_FIRST));
  window_.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST);
  CRect rest;
  pane.GetClientRect(&rest);
  EXPECT_EQ(rest.Height(), 268);
  AfxDeleteTempMap();
}


TEST_F(BarsAndMenusTest, MenuObjectsOwnOrBorrowTheirMenus) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDM_BAR));
  CMenu* popup = menu.GetSubMenu(0);
  EXPECT_EQ(popup->GetMenuItemID(0), static_cast<UINT>(ID_MENU_FIRST));
  EXPECT_EQ(menu.GetSubMenu(5), nullptr);
  // A choice made from inside the pop-up's modal loop.
  std::vector<UINT> offered;
  hdk::setPopupMenuResponder([&](const hdk::PopupMenuRequest& request) -> std::optional<UINT> {
    for (const auto& entry : request.entries) offered.push_back(entry.id);
    return ID_MENU_MUTE;
  });
  EXPECT_EQ(static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD, 20, 20, &window_)),
            static_cast<UINT>(ID_MENU_MUTE));
  hdk::setPopupMenuResponder(nullptr);
  EXPECT_EQ(offered, (std::vector<UINT>{ID_MENU_FIRST, 0, ID_MENU_MUTE}));
  HMENU handle = menu.Detach();
  EXPECT_TRUE(IsMenu(handle)) << "detached: the object lets it live";
  {
    CMenu owner;
    owner.Attach(handle);
  }
  EXPECT_FALSE(IsMenu(handle)) << "the owning object destroyed it";
  AfxDeleteTempMap();
}

}  // namespace
