// The command bar and the Pocket PC menu bar: menu-bar resources, drop-down
// menus whose choice reaches the owner, button states and the toolbar
// messages the windows send their bars.
#include <gtest/gtest.h>

#include "BarButtons.h"
#include "MenuFixture.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedModals.h"
#include "hdk/ToolbarResource.h"
#include "win32/errors.h"

namespace hdk::testing {
namespace {

// Gives each test an empty command bar on the fixture's window. The base SetUp runs first because
// the bar is created on owner_, and a failed assertion in SetUp keeps the test body from running.
class CommandBarTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    bar_ = CommandBar_Create(nullptr, owner_, 0xE800);
    ASSERT_NE(bar_, nullptr);
  }

  bool tapButton(int command) { return tapBarButton(bar_, command); }

  // Reads a button by its command. The returned pszText points into one static buffer, so the next
  // call overwrites the text of the previous result: compare or copy it first. The optional index
  // receives the message's answer, which is -1 when no button has the command.
  TBBUTTONINFOW infoOf(int command, LRESULT* index = nullptr) {
    static WCHAR text[64];
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_LPARAM | TBIF_STYLE | TBIF_STATE | TBIF_TEXT | TBIF_COMMAND | TBIF_IMAGE;
    info.pszText = text;
    info.cchText = 64;
    LRESULT at = SendMessageW(bar_, TB_GETBUTTONINFOW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info));
    if (index) *index = at;
    return info;
  }

  HWND bar_ = nullptr;
};

TEST_F(CommandBarTest, LiesInTheMenuBarAreaOwnedByItsWindow) {
  EXPECT_EQ(GetDlgCtrlID(bar_), 0xE800);
  EXPECT_EQ(GetParent(bar_), owner_);
  RECT r;
  GetWindowRect(bar_, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(CommandBar_Height(bar_), GetSystemMetrics(SM_CYMENU));
  EXPECT_TRUE(CommandBar_IsVisible(bar_));
  EXPECT_TRUE(CommandBar_Show(bar_, FALSE));
  EXPECT_FALSE(CommandBar_IsVisible(bar_));

  // The bar was hidden just above, yet it is still destroyed along with its owner, and a window
  // that no longer exists can't be given a new one.
  DestroyWindow(owner_);
  EXPECT_FALSE(IsWindow(bar_)) << "the bar goes with its window";
  EXPECT_EQ(CommandBar_Create(nullptr, owner_, 0xE800), nullptr);
}

// Creating a bar shortens a top-level window that starts above the bar's strip and reaches into
// it. On a screen 320 high with a bar of 26, barTop is 294: the first window's bottom moves from
// 320 to 294, the second stays at 284, and the third, starting at 296 inside the strip, keeps its
// bottom at 320. The child keeps its place although it reaches just as low.
TEST_F(CommandBarTest, AFullScreenWindowEndsAboveItsMenuBar) {
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  const int barTop = screen - GetSystemMetrics(SM_CYMENU);
  struct Case {
    const char* what;
    DWORD style;
    RECT place;  // in the parent's client area for a child
    int bottom;  // the window's bottom once it has a bar
  } cases[] = {
      {"full screen below the title bar", WS_POPUP | WS_VISIBLE, {0, 26, 240, screen}, barTop},
      {"already above the bar", WS_POPUP | WS_VISIBLE, {0, 26, 240, barTop - 10}, barTop - 10},
      {"wholly inside the bar's strip", WS_POPUP | WS_VISIBLE, {0, barTop + 2, 240, screen}, screen},
      {"a child window keeps its place", WS_CHILD | WS_VISIBLE, {0, 0, 240, screen}, screen},
  };
  for (const Case& c : cases) {
    HWND window = CreateWindowExW(0, u"MenuOwner", u"", c.style, c.place.left, c.place.top, c.place.right - c.place.left,
                                  c.place.bottom - c.place.top, (c.style & WS_CHILD) ? owner_ : nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr) << c.what;
    RECT client{};
    GetClientRect(window, &client);
    HWND bar = CommandBar_Create(nullptr, window, 1);
    ASSERT_NE(bar, nullptr) << c.what;
    RECT after{};
    GetWindowRect(window, &after);
    // Stays zero for a top-level window, so the same subtraction serves both kinds: for a child it
    // turns screen coordinates into those of its parent, in which the case's place is given.
    RECT parentPlace{};
    if (c.style & WS_CHILD) GetWindowRect(owner_, &parentPlace);
    EXPECT_EQ(after.bottom - parentPlace.top, c.bottom) << c.what;
    EXPECT_EQ(after.top - parentPlace.top, c.place.top) << c.what;
    DestroyWindow(window);
  }
}

TEST_F(CommandBarTest, AnOkAdornmentSendsIdOkAndNoFlagsAddNothing) {
  // Succeeds with no flags but must leave the bar empty, so the OK button added next is the only
  // one.
  ASSERT_TRUE(CommandBar_AddAdornments(bar_, 0, 0));
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 0);
  ASSERT_TRUE(CommandBar_AddAdornments(bar_, CMDBAR_OK, 0));
  ASSERT_TRUE(tapButton(IDOK));
  // A bar button reports with its id in the low word, BN_CLICKED in the high word and the bar as
  // sender. Comparing the whole list also proves that the tap sent it just once.
  EXPECT_EQ(receivedOf(WM_COMMAND),
            (std::vector<MenuMessage>{{WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(bar_)}}));
}

// A box that opens while a button is held down takes the activation: the
// press is cancelled and the bar lets the pen go, so the box's own button
// takes the tap and the release on the bar's button does nothing.
TEST_F(CommandBarTest, ABoxOpenedWhileAButtonIsHeldTakesThePen) {
  ASSERT_TRUE(CommandBar_AddAdornments(bar_, CMDBAR_OK, 0));
  RECT r{};
  // TB_GETRECT takes the command, not the index, and answers in the bar's client coordinates,
  // while the driver's pen works in screen coordinates.
  SendMessageW(bar_, TB_GETRECT, IDOK, reinterpret_cast<LPARAM>(&r));
  POINT ok{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(bar_, &ok);
  ASSERT_TRUE(HandheldDriver::press(ok.x, ok.y));
  // Makes sure the press was really taken and is still pending; otherwise the checks after the box
  // would pass without testing anything.
  ASSERT_EQ(GetCapture(), bar_);
  MessageBoxResponder previous = setMessageBoxResponder(tapping([](const MessageBoxRequest&) { return IDOK; }));
  EXPECT_EQ(MessageBoxW(owner_, u"The battery is low.", u"Power", MB_OK), IDOK);
  // Put back before the remaining checks, one of which is fatal and would leave the test early.
  setMessageBoxResponder(std::move(previous));
  EXPECT_EQ(GetCapture(), nullptr);
  // Lifts the pen on the very spot where it went down, where a press still pending would count as
  // a click and send IDOK.
  ASSERT_TRUE(HandheldDriver::release(ok.x, ok.y));
  EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "the cancelled press chose nothing";
}

// The menu-bar area shows the menu bar of the window in front: one opened
// over the whole screen without a bar of its own (a help page) covers the
// bar beneath, which neither shows nor takes a tap until that window goes.
TEST_F(CommandBarTest, AWindowOverTheWholeScreenCoversTheMenuBarBeneath) {
  ASSERT_TRUE(CommandBar_InsertMenubar(bar_, nullptr, IDR_MENUBAR, 0));
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN), barTop = screenHeight - GetSystemMetrics(SM_CYMENU);
  const COLORREF menuColour = GetSysColor(COLOR_MENU);
  // A COLORREF holds red in its lowest byte, while the screen's pixels hold it in the highest of
  // their three, so the parts are put in the other order: RGB(200, 0, 0) is 0x0000C8 as a COLORREF
  // and 0xC80000 on the screen.
  const uint32_t empty = (GetRValue(menuColour) << 16) | (GetGValue(menuColour) << 8) | GetBValue(menuColour);
  // True when each pixel of the strip, below its top row, has the plain menu colour. The screen is
  // fetched anew on every call, row after row of 240 pixels, so pump first to let pending painting
  // happen.
  const auto barShowsEmpty = [&] {
    const std::vector<uint32_t> screen = HandheldDriver::screen();
    for (int y = barTop + 1; y < screenHeight; ++y) {
      for (int x = 0; x < 240; ++x) {
        if ((screen[static_cast<size_t>(y * 240 + x)] & 0xFFFFFF) != empty) return false;
      }
    }
    return true;
  };
  HandheldDriver::pump();
  // The strip must differ from the plain colour now, or the same check further down would prove
  // nothing about covering.
  ASSERT_FALSE(barShowsEmpty()) << "the bar's buttons show";

  // Reaches from 26 down to barTop, so it does not overlap the strip itself. The bar has to vanish
  // because another window is in front, not because pixels lie over it.
  HWND page = CreateWindowExW(0, u"MenuOwner", u"Help", WS_POPUP | WS_VISIBLE, 0, 26, 240, barTop - 26, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  SetForegroundWindow(page);
  HandheldDriver::pump();
  EXPECT_TRUE(barShowsEmpty());
  EXPECT_EQ(menuBarOf(owner_), nullptr);
  // The covered bar still knows where its button lies, so the tap can be aimed at exactly the
  // place where Call was shown.
  RECT call{};
  SendMessageW(bar_, TB_GETRECT, ID_CALL, reinterpret_cast<LPARAM>(&call));
  POINT middle{(call.left + call.right) / 2, (call.top + call.bottom) / 2};
  ClientToScreen(bar_, &middle);
  HandheldDriver::tap(middle.x, middle.y);
  HandheldDriver::pump();
  EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "the covered bar took the tap";

  // The page gone, the bar is in front again and takes the tap.
  DestroyWindow(page);
  HandheldDriver::pump();
  EXPECT_FALSE(barShowsEmpty());
  // The same button now answers, which shows that the earlier silence came from the covering
  // window and not from a badly aimed tap.
  ASSERT_TRUE(tapButton(ID_CALL));
  EXPECT_EQ(receivedOf(WM_COMMAND),
            (std::vector<MenuMessage>{{WM_COMMAND, MAKEWPARAM(ID_CALL, BN_CLICKED), reinterpret_cast<LPARAM>(bar_)}}));
}

TEST_F(CommandBarTest, AMenuBarResourceGivesTextButtonsAndDropDownsWithTheirMenus) {
  ASSERT_TRUE(CommandBar_InsertMenubar(bar_, nullptr, IDR_MENUBAR, 0));
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 2);
  HMENU menu = CommandBar_GetMenu(bar_, 0);
  ASSERT_TRUE(IsMenu(menu));

  // Neither a valid index nor the -1 of a missing button, so an index that was never written would
  // show.
  LRESULT index = -2;
  TBBUTTONINFOW tools = infoOf(ID_TOOLS, &index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(reinterpret_cast<HMENU>(tools.lParam), GetSubMenu(menu, 1)) << "the drop-down's menu in its lParam";
  // Has to be compared before the next infoOf, which writes the label of Call into the same
  // buffer.
  EXPECT_EQ(std::u16string(tools.pszText), u"Tools");
  EXPECT_EQ(tools.fsStyle, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE);
  EXPECT_EQ(tools.iImage, I_IMAGENONE);
  TBBUTTONINFOW call = infoOf(ID_CALL, &index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(std::u16string(call.pszText), u"Call") << "the label from the string table";
  EXPECT_EQ(call.fsState, TBSTATE_ENABLED);

  // A second menu bar takes the place of the first; menu 0 removes it.
  TBBUTTON extra{I_IMAGENONE, ID_PICK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>(u"Pick")};
  ASSERT_TRUE(CommandBar_AddButtons(bar_, 1, &extra));
  ASSERT_TRUE(CommandBar_InsertMenubar(bar_, nullptr, IDM_CONTEXT, 0));
  // Two buttons from the new menu plus Pick; had the first menu bar stayed, there would be five.
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 3);
  TBBUTTON first{};
  // TB_GETBUTTON goes by index, and index 0 being a drop-down shows that the new menu's buttons
  // were put before Pick.
  ASSERT_TRUE(SendMessageW(bar_, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&first)));
  EXPECT_EQ(first.fsStyle & TBSTYLE_DROPDOWN, TBSTYLE_DROPDOWN) << "a MENU's pop-ups become drop-downs";
  EXPECT_EQ(reinterpret_cast<HMENU>(first.dwData), GetSubMenu(CommandBar_GetMenu(bar_, 0), 0));
  ASSERT_TRUE(CommandBar_InsertMenubar(bar_, nullptr, 0, 0));
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 1);
  // Pick has moved up to index 0, now that no menu button stands before it.
  EXPECT_EQ(SendMessageW(bar_, TB_COMMANDTOINDEX, ID_PICK, 0), 0);
  EXPECT_EQ(CommandBar_GetMenu(bar_, 0), nullptr);
}

TEST_F(CommandBarTest, ADropDownMenuSendsItsCommandToTheOwner) {
  ASSERT_TRUE(CommandBar_InsertMenubar(bar_, nullptr, IDR_MENUBAR, 0));
  // Read before the menu opens, to be compared with the handle that WM_INITMENUPOPUP names.
  HMENU tools = reinterpret_cast<HMENU>(infoOf(ID_TOOLS).lParam);
  ScriptedModals modals;
  RECT placed{};
  // Runs inside the menu's modal loop, the only time its window exists to be measured. The
  // returned id stands for the user's choice.
  modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
    GetWindowRect(request.window, &placed);
    return ID_INFO;
  });
  ASSERT_TRUE(tapButton(ID_TOOLS));
  HandheldDriver::pump();
  EXPECT_EQ(receivedOf(WM_INITMENUPOPUP),
            (std::vector<MenuMessage>{{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools), 0}}));
  // A menu's command has a zero high word and no sender window, which is how the owner tells it
  // from the click of a bar button, as checked for Call below.
  EXPECT_EQ(receivedOf(WM_COMMAND), (std::vector<MenuMessage>{{WM_COMMAND, ID_INFO, 0}}));
  EXPECT_EQ(placed.bottom, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU)) << "opens above the bar";
  EXPECT_EQ(placed.left, 0);

  // Clears the log so that the next comparison sees the button's command alone.
  received.clear();
  // Call has no menu. The script's queue is empty by now, so a pop-up opening here would be
  // unexpected and fail the test.
  ASSERT_TRUE(tapButton(ID_CALL));
  EXPECT_EQ(receivedOf(WM_COMMAND),
            (std::vector<MenuMessage>{{WM_COMMAND, MAKEWPARAM(ID_CALL, BN_CLICKED), reinterpret_cast<LPARAM>(bar_)}}));
  EXPECT_EQ(GetForegroundWindow(), owner_) << "tapping the bar leaves its window in the foreground";
}

TEST_F(CommandBarTest, HiddenDisabledAndRestyledButtons) {
  ASSERT_TRUE(CommandBar_InsertMenubar(bar_, nullptr, IDR_MENUBAR, 0));
  RECT callPlace{};
  SendMessageW(bar_, TB_GETRECT, ID_CALL, reinterpret_cast<LPARAM>(&callPlace));

  // The state read and written back with the enabled bit cleared.
  LRESULT state = SendMessageW(bar_, TB_GETSTATE, ID_CALL, 0);
  // The other state bits are written back as they were read, since TB_SETSTATE replaces the whole
  // state and not just the bit that changes.
  ASSERT_TRUE(SendMessageW(bar_, TB_SETSTATE, ID_CALL, MAKELONG(state & ~TBSTATE_ENABLED, 0)));
  EXPECT_FALSE(SendMessageW(bar_, TB_ISBUTTONENABLED, ID_CALL, 0));
  tapButton(ID_CALL);
  EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "a disabled button sends nothing";
  // Enabled again for the checks below, one of which counts the commands of the whole test.
  SendMessageW(bar_, TB_ENABLEBUTTON, ID_CALL, TRUE);

  ASSERT_TRUE(SendMessageW(bar_, TB_HIDEBUTTON, ID_TOOLS, MAKELONG(TRUE, 0)));
  EXPECT_TRUE(SendMessageW(bar_, TB_ISBUTTONHIDDEN, ID_TOOLS, 0));
  RECT moved{};
  SendMessageW(bar_, TB_GETRECT, ID_CALL, reinterpret_cast<LPARAM>(&moved));
  // Tools stood first and took the room to the left of Call, so with it hidden Call starts at the
  // bar's edge.
  EXPECT_EQ(moved.left, 0) << "a hidden button takes no room";
  EXPECT_LT(moved.left, callPlace.left);

  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  // Only style and state are named in the mask, so the button's command and label stay as they
  // are.
  info.dwMask = TBIF_STYLE | TBIF_STATE;
  info.fsStyle = TBSTYLE_CHECK | TBSTYLE_AUTOSIZE;
  // Starts checked, so the tap has to clear the mark. A button that merely set its check on each
  // tap would fail here.
  info.fsState = TBSTATE_ENABLED | TBSTATE_CHECKED;
  ASSERT_TRUE(SendMessageW(bar_, TB_SETBUTTONINFOW, ID_CALL, reinterpret_cast<LPARAM>(&info)));
  tapButton(ID_CALL);
  EXPECT_FALSE(SendMessageW(bar_, TB_ISBUTTONCHECKED, ID_CALL, 0)) << "a check button toggles";
  // One command in all: the tap on the disabled button above added none.
  EXPECT_EQ(receivedOf(WM_COMMAND).size(), 1u);
}

// The messages differ in how they name a button. Most take a command, and 9999 belongs to none;
// the last three take an index, and with two buttons 2 is the first index past the end. Reading a
// state, an index or a button's information answers -1, since 0 can be a real state or index,
// while the others answer FALSE.
TEST_F(CommandBarTest, MessagesForButtonsThatAreNotThereAnswerTheirErrorValues) {
  ASSERT_TRUE(CommandBar_InsertMenubar(bar_, nullptr, IDR_MENUBAR, 0));
  TBBUTTON button{};
  RECT r{};
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_STATE;
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  };
  const Case cases[] = {
      {TB_GETBUTTONINFOW, 9999, reinterpret_cast<LPARAM>(&info), -1},
      {TB_SETBUTTONINFOW, 9999, reinterpret_cast<LPARAM>(&info), FALSE},
      {TB_GETSTATE, 9999, 0, -1},
      {TB_SETSTATE, 9999, TBSTATE_ENABLED, FALSE},
      {TB_COMMANDTOINDEX, 9999, 0, -1},
      {TB_HIDEBUTTON, 9999, TRUE, FALSE},
      {TB_ENABLEBUTTON, 9999, TRUE, FALSE},
      {TB_ISBUTTONENABLED, 9999, 0, FALSE},
      {TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&button), FALSE},
      {TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r), FALSE},
      {TB_DELETEBUTTON, 2, 0, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageW(bar_, c.message, c.wParam, c.lParam), c.expected) << "message " << c.message;
  }
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 2) << "nothing changed";
}

TEST_F(CommandBarTest, ABrokenOrMissingMenuIsRefused) {
  // Cleared so that the error read below must come from the refused call.
  SetLastError(0);
  EXPECT_FALSE(CommandBar_InsertMenubar(bar_, nullptr, IDM_BROKEN, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_FALSE(CommandBar_InsertMenubar(bar_, nullptr, 999, 0));
  // Neither refusal may leave part of a menu behind on the bar.
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 0);
  // A window of the toolbar class made directly, without CommandBar_Create. The class alone does
  // not make it a command bar, so even a good menu resource is refused.
  HWND plain = CreateWindowExW(0, TOOLBARCLASSNAMEW, u"", WS_CHILD, 0, 0, 10, 10, owner_, nullptr, nullptr, nullptr);
  EXPECT_FALSE(CommandBar_InsertMenubar(plain, nullptr, IDR_MENUBAR, 0)) << "not a command bar";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(CommandBarTest, PictureButtonsComeFromTheAddedBitmap) {
  // The answer is the index of the first picture added, 0 on a bar that had none. The buttons
  // below refer to the two pictures by the indexes 0 and 1.
  ASSERT_EQ(CommandBar_AddBitmap(bar_, nullptr, IDB_TOOLBAR, 2, 16, 15), 0);
  TBBUTTON buttons[] = {{0, ID_PICK, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, -1},
                        {1, ID_TOGGLE, TBSTATE_ENABLED | TBSTATE_INDETERMINATE, TBSTYLE_BUTTON, {}, 0, -1}};
  ASSERT_TRUE(CommandBar_AddButtons(bar_, 2, buttons));
  // Lets the bar paint before the screen is copied; the pixel checks all read this one copy.
  HandheldDriver::pump();
  std::vector<uint32_t> screen = HandheldDriver::screen();
  // The pixel at an offset from the middle of a button, found through its command and turned from
  // bar to screen coordinates.
  auto at = [&](int command, int dx, int dy) {
    RECT r{};
    SendMessageW(bar_, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy};
    ClientToScreen(bar_, &p);
    return screen[static_cast<size_t>(p.y) * 240 + static_cast<size_t>(p.x)];
  };
  EXPECT_EQ(at(ID_PICK, 0, 0), 0xC80000u) << "the first picture's red";
  COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_EQ(at(ID_TOGGLE, 0, 0), (uint32_t{GetRValue(grey)} << 16) | (GetGValue(grey) << 8) | GetBValue(grey))
      << "an indeterminate button is greyed";
  tapButton(ID_TOGGLE);
  EXPECT_TRUE(receivedOf(WM_COMMAND).empty());
  tapButton(ID_PICK);
  EXPECT_EQ(receivedOf(WM_COMMAND).size(), 1u);
}

TEST_F(CommandBarTest, AChildToolbarFromItsResourceSitsAtTheBottomAndReportsDropDowns) {
  SetLastError(0);
  // IDM_CONTEXT names a menu. No toolbar resource goes by that name, so the load fails with the
  // error for a missing name.
  EXPECT_FALSE(loadToolbarResource(bar_, nullptr, MAKEINTRESOURCEW(IDM_CONTEXT)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

  // Created without a size; TB_AUTOSIZE below gives it its place. For a child window the menu
  // argument is the control id, so this 100 comes back as wParam of the toolbar's notification.
  HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | CCS_BOTTOM | TBSTYLE_FLAT, 0, 0, 0,
                                 0, owner_, reinterpret_cast<HMENU>(100), nullptr, nullptr);
  ASSERT_NE(toolbar, nullptr);
  ASSERT_TRUE(loadToolbarResource(toolbar, nullptr, MAKEINTRESOURCEW(IDR_TOOLBAR)));
  EXPECT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 3);
  TBBUTTON separator{0, 0, 0, TBSTYLE_SEP, {}, 0, -1};
  // Inserted in front, it moves every button up by one: ID_PICK goes from 0 to 1 and ID_TOGGLE
  // from 2 to 3.
  SendMessageW(toolbar, TB_INSERTBUTTONW, 0, reinterpret_cast<LPARAM>(&separator));
  EXPECT_EQ(SendMessageW(toolbar, TB_COMMANDTOINDEX, ID_PICK, 0), 1);
  EXPECT_EQ(SendMessageW(toolbar, TB_COMMANDTOINDEX, ID_TOGGLE, 0), 3);

  SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
  RECT placed, client;
  GetWindowRect(toolbar, &placed);
  GetClientRect(owner_, &client);
  // The client area's bottom edge, turned into screen coordinates because GetWindowRect answers in
  // those.
  POINT bottom{0, client.bottom};
  ClientToScreen(owner_, &bottom);
  EXPECT_EQ(placed.bottom, bottom.y) << "aligned to the bottom of its window";

  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_STYLE;
  // Only the style changes. No menu is attached to the button, which is the case in which the
  // toolbar has to ask its parent.
  info.fsStyle = TBSTYLE_DROPDOWN;
  SendMessageW(toolbar, TB_SETBUTTONINFOW, ID_TOGGLE, reinterpret_cast<LPARAM>(&info));
  RECT r{};
  SendMessageW(toolbar, TB_GETRECT, ID_TOGGLE, reinterpret_cast<LPARAM>(&r));
  POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(toolbar, &middle);
  HandheldDriver::tap(middle.x, middle.y);
  // The expected entry has the notification code as its lParam, where the real message carries a
  // pointer to a structure.
  EXPECT_EQ(receivedOf(WM_NOTIFY), (std::vector<MenuMessage>{{WM_NOTIFY, 100, static_cast<LPARAM>(TBN_DROPDOWN)}}))
      << "a drop-down without a menu asks its parent";
}

// A window that swaps its bar's buttons (a phone view changing) loads the
// same pictures again: they keep their places rather than piling up.
TEST_F(CommandBarTest, TheSamePicturesLoadedAgainKeepTheirPlaces) {
  ASSERT_TRUE(loadToolbarResource(bar_, nullptr, MAKEINTRESOURCEW(IDR_TOOLBAR)));
  TBBUTTON first{};
  // TB_GETBUTTON wants an index, so the command is looked up first. The picture number it gives is
  // kept to compare with the one after the reloads.
  ASSERT_TRUE(SendMessageW(bar_, TB_GETBUTTON, static_cast<WPARAM>(SendMessageW(bar_, TB_COMMANDTOINDEX, ID_TOGGLE, 0)),
                           reinterpret_cast<LPARAM>(&first)));
  for (int round = 0; round < 3; ++round) {
    // From the last button to the first, because each deletion moves the later buttons down: with
    // three buttons it deletes 2, 1 and 0.
    for (int i = static_cast<int>(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0)) - 1; i >= 0; --i) {
      SendMessageW(bar_, TB_DELETEBUTTON, static_cast<WPARAM>(i), 0);
    }
    ASSERT_TRUE(loadToolbarResource(bar_, nullptr, MAKEINTRESOURCEW(IDR_TOOLBAR)));
  }
  TBBUTTON again{};
  ASSERT_TRUE(SendMessageW(bar_, TB_GETBUTTON, static_cast<WPARAM>(SendMessageW(bar_, TB_COMMANDTOINDEX, ID_TOGGLE, 0)),
                           reinterpret_cast<LPARAM>(&again)));
  EXPECT_EQ(again.iBitmap, first.iBitmap);
  // With a null instance the second field is a bitmap handle and not a resource id. The handle is
  // new to the bar, so its pictures count as new ones.
  TBADDBITMAP other{nullptr, reinterpret_cast<UINT_PTR>(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_TOOLBAR)))};
  // The strip of two pictures was loaded four times in all. Counted once, the next free place is
  // 2; had the loads piled up, it would be 8.
  EXPECT_EQ(SendMessageW(bar_, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&other)), 2)
      << "the next pictures follow the one strip of two";
}

TEST_F(CommandBarTest, ThePocketPcMenuBarIsMadeFromItsResource) {
  // The fixture's bar goes first, so the window has no bar when SHCreateMenuBar makes its own.
  DestroyWindow(bar_);
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner_;
  info.nToolBarId = IDR_MENUBAR;
  ASSERT_TRUE(SHCreateMenuBar(&info));
  ASSERT_NE(info.hwndMB, nullptr);
  EXPECT_EQ(SendMessageW(info.hwndMB, TB_BUTTONCOUNT, 0, 0), 2);
  EXPECT_TRUE(IsWindowVisible(info.hwndMB));

  SHMENUBARINFO fromMenu = info;
  // The copy still holds the first bar's handle; it is cleared so that the window checked below
  // can only be the one this call made.
  fromMenu.hwndMB = nullptr;
  fromMenu.nToolBarId = IDM_CONTEXT;
  // SHCMBF_HMENU makes the id name a menu instead of a menu-bar resource, and SHCMBF_HIDDEN
  // creates the bar without showing it.
  fromMenu.dwFlags = SHCMBF_HMENU | SHCMBF_HIDDEN;
  ASSERT_TRUE(SHCreateMenuBar(&fromMenu));
  EXPECT_EQ(SendMessageW(fromMenu.hwndMB, TB_BUTTONCOUNT, 0, 0), 2);
  EXPECT_FALSE(IsWindowVisible(fromMenu.hwndMB));

  SHMENUBARINFO empty = info;
  // The resource id copied from info is still set, yet the flag decides and the bar gets no
  // buttons.
  empty.dwFlags = SHCMBF_EMPTYBAR;
  ASSERT_TRUE(SHCreateMenuBar(&empty));
  EXPECT_EQ(SendMessageW(empty.hwndMB, TB_BUTTONCOUNT, 0, 0), 0);

  SHMENUBARINFO broken = info;
  // Cleared beforehand, so the check after the call shows that a failure hands out no window.
  broken.hwndMB = nullptr;
  broken.nToolBarId = IDM_BROKEN;
  EXPECT_FALSE(SHCreateMenuBar(&broken));
  EXPECT_EQ(broken.hwndMB, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

}  // namespace
}  // namespace hdk::testing
