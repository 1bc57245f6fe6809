// Pop-up menus and modal dialogs answered from inside their modal loops.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedModals.h"
#include "hdk/Clock.h"
#include "hdk/Input.h"
#include "win32/errors.h"
#include "win32/prsht.h"

namespace hdk::testing {
namespace {

class PopupMenuTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    loaded_ = LoadMenuW(nullptr, MAKEINTRESOURCEW(IDM_CONTEXT));
    ASSERT_NE(loaded_, nullptr);
    contacts_ = GetSubMenu(loaded_, 0);
    tools_ = GetSubMenu(loaded_, 1);
  }
  void TearDown() override {
    DestroyMenu(loaded_);
    MenuFixture::TearDown();
  }

  // Three plain items, so the rows are of one height.
  HMENU plainMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"One");
    AppendMenuW(menu, MF_STRING, 2, u"Two");
    AppendMenuW(menu, MF_STRING, 3, u"Three");
    return menu;
  }

  HMENU loaded_ = nullptr;
  HMENU contacts_ = nullptr;
  HMENU tools_ = nullptr;
};

TEST_F(PopupMenuTest, AScriptedChoiceArrivesInsideTheModalLoop) {
  ScriptedModals modals;
  bool shownWhenAsked = false;
  modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
    shownWhenAsked = IsWindowVisible(request.window) && !receivedOf(WM_INITMENUPOPUP).empty();
    return ID_DISPLAY;
  });
  UINT chosen = TrackPopupMenu(contacts_, TPM_RETURNCMD, 50, 100, 0, owner_, nullptr);
  EXPECT_EQ(chosen, static_cast<UINT>(ID_DISPLAY));
  EXPECT_TRUE(shownWhenAsked) << "the menu was on the screen and its owner told first";
  EXPECT_EQ(receivedOf(WM_INITMENUPOPUP),
            (std::vector<MenuMessage>{{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(contacts_), 0}}));
  ASSERT_EQ(modals.menusShown().size(), 1u);
  EXPECT_FALSE(IsWindow(modals.menusShown()[0].window)) << "gone once chosen";
  HandheldDriver::pump();
  EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "a returned command is not also sent";
}

TEST_F(PopupMenuTest, WithoutReturnCommandTheChoiceIsPostedToTheOwner) {
  ScriptedModals modals;
  modals.chooseMenuText(u"Remove all");  // in a sub-menu, '&' ignored
  modals.dismissMenu();
  EXPECT_EQ(TrackPopupMenu(tools_, TPM_BOTTOMALIGN, 10, 280, 0, owner_, nullptr), TRUE);
  EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "posted, not sent";
  HandheldDriver::pump();
  EXPECT_EQ(receivedOf(WM_COMMAND), (std::vector<MenuMessage>{{WM_COMMAND, ID_REMOVE_ALL, 0}}));

  received.clear();
  EXPECT_EQ(TrackPopupMenu(tools_, 0, 10, 100, 0, owner_, nullptr), TRUE);
  HandheldDriver::pump();
  EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "dismissed: no command";
}

TEST_F(PopupMenuTest, UnexpectedOrImpossibleChoicesFailTheTestWithTheMenu) {
  ScriptedModals modals;
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(TrackPopupMenu(contacts_, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0),
                          "unexpected pop-up menu [\"&Display contact\" 32805, ----, \"Add selected contacts\" "
                          "32806 greyed]");
  modals.chooseMenuCommand(ID_ADD);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(TrackPopupMenu(contacts_, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0),
                          "item command 32806 is greyed");
  modals.chooseMenuCommand(ID_CALL);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(TrackPopupMenu(contacts_, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), 0),
                          "has no item command 2192");
}

TEST_F(PopupMenuTest, IsPlacedByTheAlignmentFlagsAndKeptOnTheScreen) {
  struct Case {
    UINT flags;
    POINT at;
    bool (*check)(const RECT&);
  };
  const Case cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {20, 40}, [](const RECT& r) { return r.left == 20 && r.top == 40; }},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {200, 280}, [](const RECT& r) { return r.right == 200 && r.bottom == 280; }},
      {TPM_CENTERALIGN | TPM_VCENTERALIGN, {120, 160},
       [](const RECT& r) { return (r.left + r.right) / 2 - 120 <= 1 && (r.top + r.bottom) / 2 - 160 <= 1; }},
      {TPM_LEFTALIGN | TPM_BOTTOMALIGN, {235, 5}, [](const RECT& r) { return r.right == 240 && r.top == 0; }},
  };
  for (const auto& c : cases) {
    ScriptedModals modals;
    RECT placed{};
    modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
      GetWindowRect(request.window, &placed);
      return 0u;
    });
    TrackPopupMenu(tools_, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, 0, owner_, nullptr);
    EXPECT_TRUE(c.check(placed)) << "flags " << c.flags << " gave " << placed.left << "," << placed.top << " "
                                 << placed.right << "," << placed.bottom;
  }
}

TEST_F(PopupMenuTest, KeysMoveOverSeparatorsAndGreyItemsAndChoose) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, u"One");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 2, u"Two");
  AppendMenuW(menu, MF_STRING, 3, u"Three");
  struct Case {
    std::vector<UINT> keys;
    UINT chosen;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_RETURN}, 1},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, 3},
      {{VK_UP, VK_RETURN}, 3},
      {{VK_DOWN, VK_ESCAPE}, 0},
  };
  for (const auto& c : cases) {
    ScriptedModals modals;
    modals.answerMenu([&](const PopupMenuRequest&) -> std::optional<UINT> {
      for (UINT key : c.keys) {
        input::key(key, true);
        input::key(key, false);
      }
      return std::nullopt;
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 40, 0, owner_, nullptr), static_cast<BOOL>(c.chosen));
  }
  DestroyMenu(menu);
}

TEST_F(PopupMenuTest, ASubMenuOpensBesideItsItemAndItsOwnerIsToldFirst) {
  ScriptedModals modals;
  modals.answerMenu([&](const PopupMenuRequest&) -> std::optional<UINT> {
    for (UINT key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) {
      input::key(key, true);
      input::key(key, false);
    }
    return std::nullopt;
  });
  EXPECT_EQ(TrackPopupMenu(tools_, TPM_RETURNCMD, 20, 40, 0, owner_, nullptr), ID_REMOVE_ALL);
  EXPECT_EQ(receivedOf(WM_INITMENUPOPUP),
            (std::vector<MenuMessage>{{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools_), 0},
                                      {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(tools_, 1)), 1}}));
}

TEST_F(PopupMenuTest, TheStylusChoosesAnItemOrClosesTheMenuOutside) {
  HMENU menu = plainMenu();
  struct Case {
    int row;  // -1: outside the menu
    UINT chosen;
  };
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{-1, 0}}) {
    ScriptedModals modals;
    modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
      RECT r;
      GetWindowRect(request.window, &r);
      int rowHeight = (r.bottom - r.top - 2) / 3;
      POINT at = c.row < 0 ? POINT{r.right + 10, r.bottom + 10}
                           : POINT{(r.left + r.right) / 2, r.top + 1 + rowHeight * c.row + rowHeight / 2};
      input::pen(input::Pen::Down, at);
      input::pen(input::Pen::Up, at);
      return std::nullopt;
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 40, 0, owner_, nullptr), static_cast<BOOL>(c.chosen));
  }
  DestroyMenu(menu);
}

// A bar at the screen's foot that opens its menu on a pen-down, as the
// task bar's strips do, and whose timer shows a box.
struct Strip {
  static inline HMENU menu = nullptr;
  static inline std::vector<UINT> chosen;
  static inline std::vector<int> boxAnswers;
  static constexpr UINT_PTR kTimer = 1;
  static constexpr UINT kTimerMs = 1000;
  static constexpr RECT kPlace{120, 296, 200, 320};

  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
      chosen.push_back(static_cast<UINT>(
          TrackPopupMenu(menu, TPM_RETURNCMD | TPM_CENTERALIGN | TPM_BOTTOMALIGN, 160, kPlace.top, 0, window, nullptr)));
      return 0;
    }
    if (message == WM_TIMER && wParam == kTimer) {
      KillTimer(window, kTimer);
      boxAnswers.push_back(MessageBoxW(nullptr, u"Your message was sent successfully.", u"SMS", MB_OK | MB_ICONASTERISK));
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

POINT rowOf(HWND menu, int row) {
  RECT r;
  GetWindowRect(menu, &r);
  const int rowHeight = (r.bottom - r.top - 2) / 3;
  return POINT{(r.left + r.right) / 2, r.top + 1 + rowHeight * row + rowHeight / 2};
}

// A box that a timer opens while the menu's loop runs takes the activation:
// the menu leaves the screen and lets the pen go, so the release and the tap
// on the box are the box's, and the next tap on the bar opens the menu anew.
TEST_F(PopupMenuTest, ABoxOpenedInsideTheLoopEndsTheMenuAndTheNextTapOpensItAgain) {
  Strip::menu = plainMenu();
  Strip::chosen.clear();
  Strip::boxAnswers.clear();
  WNDCLASSW info{};
  info.lpfnWndProc = Strip::procedure;
  info.lpszClassName = u"MenuStrip";
  RegisterClassW(&info);
  HWND strip = CreateWindowExW(WS_EX_NOACTIVATE, u"MenuStrip", u"", WS_POPUP | WS_VISIBLE, Strip::kPlace.left,
                               Strip::kPlace.top, Strip::kPlace.right - Strip::kPlace.left,
                               Strip::kPlace.bottom - Strip::kPlace.top, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(strip, nullptr);
  SetForegroundWindow(owner_);
  HandheldDriver::pump();
  const POINT onStrip{(Strip::kPlace.left + Strip::kPlace.right) / 2, (Strip::kPlace.top + Strip::kPlace.bottom) / 2};

  HWND firstMenu = nullptr;
  POINT pressed{};
  ScriptedModals modals;
  // The pen goes down on "Two"; before it comes up the box's time is due.
  modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
    firstMenu = request.window;
    pressed = rowOf(request.window, 1);
    input::pen(input::Pen::Down, pressed);
    clock::advance(Strip::kTimerMs);
    return std::nullopt;
  });
  bool menuShownWithTheBox = true;
  bool released = false;
  MessageBoxResponder previous = setMessageBoxResponder(tapping([&](const MessageBoxRequest&) {
    if (!released) {
      menuShownWithTheBox = IsWindow(firstMenu) && IsWindowVisible(firstMenu);
      input::pen(input::Pen::Up, pressed);
      released = true;
    }
    return IDOK;
  }));
  SetTimer(strip, Strip::kTimer, Strip::kTimerMs, nullptr);
  ASSERT_TRUE(input::tap(onStrip));
  HandheldDriver::pump();
  setMessageBoxResponder(std::move(previous));
  EXPECT_FALSE(menuShownWithTheBox) << "the menu left the screen when the box came";
  EXPECT_EQ(Strip::boxAnswers, std::vector<int>{IDOK}) << "the box's OK took the tap";
  EXPECT_EQ(Strip::chosen, std::vector<UINT>{0u}) << "the press the box interrupted chose nothing";
  EXPECT_FALSE(IsWindow(firstMenu));
  EXPECT_EQ(GetCapture(), nullptr);

  modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
    const POINT three = rowOf(request.window, 2);
    input::pen(input::Pen::Down, three);
    input::pen(input::Pen::Up, three);
    return std::nullopt;
  });
  ASSERT_TRUE(input::tap(onStrip));
  HandheldDriver::pump();
  EXPECT_EQ(Strip::chosen, (std::vector<UINT>{0u, 3u}));
  DestroyWindow(strip);
  DestroyMenu(Strip::menu);
}

// Windows taking the activation among themselves (a dialog that takes it
// back as it paints, a launcher asked for again) leave the menu open: only a
// box shown ends it.
TEST_F(PopupMenuTest, AWindowActivatedInsideTheLoopLeavesTheMenuOpen) {
  HMENU menu = plainMenu();
  HWND other = CreateWindowExW(0, u"MenuOwner", u"Other", WS_POPUP | WS_VISIBLE, 0, 26, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  for (HWND activated : {owner_, other}) {
    SetActiveWindow(activated == owner_ ? other : owner_);
    ScriptedModals modals;
    bool shown = false;
    modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
      SetActiveWindow(activated);
      shown = IsWindow(request.window) && IsWindowVisible(request.window);
      for (UINT key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        input::key(key, true);
        input::key(key, false);
      }
      return std::nullopt;
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 40, 0, owner_, nullptr), static_cast<BOOL>(2));
    EXPECT_TRUE(shown);
  }
  DestroyWindow(other);
  DestroyMenu(menu);
}

TEST_F(PopupMenuTest, IsDrawnOnTheScreenInTheMenuColours) {
  ScriptedModals modals;
  RECT r{};
  std::vector<uint32_t> screen;
  modals.answerMenu([&](const PopupMenuRequest& request) -> std::optional<UINT> {
    GetWindowRect(request.window, &r);
    screen = HandheldDriver::screen();
    return 0u;
  });
  TrackPopupMenu(contacts_, TPM_RETURNCMD, 30, 60, 0, owner_, nullptr);
  ASSERT_FALSE(screen.empty());
  auto pixel = [&](int x, int y) { return screen[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)]; };
  auto rgb = [](int index) {
    COLORREF c = GetSysColor(index);
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
  };
  EXPECT_EQ(pixel(r.left, r.top), rgb(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(r.right - 3, r.top + 3), rgb(COLOR_MENU));
  // The separator's line across the middle of its row, below the first item.
  bool separatorDrawn = false;
  for (int y = r.top + 1; y < r.bottom - 1; ++y) separatorDrawn |= pixel(r.right - 4, y) == rgb(COLOR_BTNSHADOW);
  EXPECT_TRUE(separatorDrawn);
  // Some of the greyed item's text is in the grey text colour.
  bool greyText = false;
  for (int y = (r.top + r.bottom) / 2; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) greyText |= pixel(x, y) == rgb(COLOR_GRAYTEXT);
  }
  EXPECT_TRUE(greyText);
}

TEST_F(PopupMenuTest, WithoutAResponderAProgramATestStartedEndsWithTheMenu) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        setenv("HDK_MESSAGEBOX", "fail", 1);
        TrackPopupMenu(contacts_, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr);
      },
      "unexpected pop-up menu: \\[&Display contact\\] \\[----\\] \\[Add selected contacts\\]");
}

TEST_F(PopupMenuTest, RefusesAMissingMenuOrOwner) {
  SetLastError(0);
  EXPECT_FALSE(TrackPopupMenu(tools_, 0, 0, 0, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  HMENU gone = CreatePopupMenu();
  DestroyMenu(gone);
  EXPECT_FALSE(TrackPopupMenu(gone, 0, 0, 0, 0, owner_, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

INT_PTR askProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam) == IDOK ? 10 + IsDlgButtonChecked(dialog, IDC_AGREE) : IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

TEST_F(PopupMenuTest, ModalDialogsArePressedOrEndedFromInsideTheirLoop) {
  ScriptedModals modals;
  modals.pressInDialog(IDD_ASK, IDC_AGREE);
  modals.pressInDialog(IDD_ASK, IDOK);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_ASK), owner_, askProcedure, 0), 11);
  EXPECT_TRUE(IsWindowEnabled(owner_));

  modals.endDialog(IDD_ASK, 77);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_ASK), owner_, askProcedure, 0), 77);
  ASSERT_EQ(modals.dialogsShown().size(), 3u);
  EXPECT_EQ(modals.dialogsShown()[2].caption, u"Question");

  EXPECT_NONFATAL_FAILURE(
      EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_ASK), owner_, askProcedure, 0), IDCANCEL),
      "unexpected dialog 400 \"Question\" { 1 \"OK\", 2 \"Cancel\", 401 \"Agree\" }");
}

TEST_F(PopupMenuTest, AModalPropertySheetIsAnsweredLikeADialog) {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.pszTemplate = MAKEINTRESOURCEW(IDD_ASK);
  page.pfnDlgProc = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; };
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.hwndParent = owner_;
  header.pszCaption = u"Options";
  header.nPages = 1;
  header.ppsp = &page;

  ScriptedModals modals;
  modals.answerDialog(0, [](const ModalDialogRequest& request) {
    SendMessageW(request.dialog, PSM_PRESSBUTTON, PSBTN_OK, 0);  // the title bar's OK
  });
  EXPECT_EQ(PropertySheetW(&header), 1);
  modals.endDialog(0, 5);
  EXPECT_EQ(PropertySheetW(&header), 5);
  ASSERT_EQ(modals.dialogsShown().size(), 2u);
  EXPECT_EQ(modals.dialogsShown()[0].caption, u"Options");
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

}  // namespace
}  // namespace hdk::testing
