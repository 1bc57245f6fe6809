// The standard controls of the sample dialog driven by taps and keys.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "hdk/DrawLog.h"
#include "win32/combobox.h"
#include "win32/notify.h"

namespace hdk::testing {
namespace {

using ControlsTest = DialogFixture;

TEST_F(ControlsTest, TapOnAButtonSendsItsCommandToTheDialog) {
  HWND dialog = open();
  HWND call = GetDlgItem(dialog, IDC_CALL);
  ASSERT_TRUE(tapOn(call));
  ASSERT_EQ(commandsWithCode(BN_CLICKED).size(), 1u);
  EXPECT_EQ(commandsWithCode(BN_CLICKED)[0], (Command{IDC_CALL, BN_CLICKED, call}));
  // A pen that leaves the button before it lifts clicks nothing.
  RECT r;
  GetWindowRect(call, &r);
  HandheldDriver::drag(r.left + 5, r.top + 5, r.left + 5, r.bottom + 30);
  EXPECT_EQ(commandsWithCode(BN_CLICKED).size(), 1u);
  // A disabled button takes no tap.
  EnableWindow(call, FALSE);
  tapOn(call);
  EXPECT_EQ(commandsWithCode(BN_CLICKED).size(), 1u);
}

TEST_F(ControlsTest, AButtonEnabledOrDisabledIsDrawnAgain) {
  HWND dialog = open();
  HWND call = GetDlgItem(dialog, IDC_CALL);
  RECT update{};
  for (BOOL enable : {FALSE, TRUE}) {
    HandheldDriver::pump();
    ASSERT_FALSE(GetUpdateRect(call, &update, FALSE));
    EnableWindow(call, enable);
    EXPECT_TRUE(GetUpdateRect(call, &update, FALSE)) << "its face greyed or not stays as it was";
  }
}

// What the parent of an owner-drawn button is asked to draw, and its clicks.
struct OwnerDrawn {
  static inline std::vector<DRAWITEMSTRUCT> drawn;
  static inline std::vector<Command> clicks;
  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    }
    if (message == WM_COMMAND) {
      clicks.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

TEST_F(ControlsTest, AnOwnerDrawnButtonHasItsParentDrawEveryStateAndClicksAsAPushButton) {
  WNDCLASSW parentClass{};
  parentClass.lpfnWndProc = OwnerDrawn::procedure;
  parentClass.lpszClassName = u"OwnerDrawnParent";
  RegisterClassW(&parentClass);
  OwnerDrawn::drawn.clear();
  OwnerDrawn::clicks.clear();
  HWND parent = CreateWindowExW(0, u"OwnerDrawnParent", u"Parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                                nullptr, nullptr, nullptr);
  constexpr int kId = 70;
  HWND button = CreateWindowExW(0, u"Button", u"SEND", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 20, 20, 45,
                                21, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
  HandheldDriver::pump();
  auto lastState = [] { return OwnerDrawn::drawn.empty() ? ~0u : OwnerDrawn::drawn.back().itemState; };
  ASSERT_FALSE(OwnerDrawn::drawn.empty());
  const DRAWITEMSTRUCT& first = OwnerDrawn::drawn.back();
  EXPECT_EQ(first.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(first.CtlID, static_cast<UINT>(kId));
  EXPECT_EQ(first.hwndItem, button);
  EXPECT_EQ(first.itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ((std::vector<LONG>{first.rcItem.left, first.rcItem.top, first.rcItem.right, first.rcItem.bottom}),
            (std::vector<LONG>{0, 0, 45, 21}));
  EXPECT_EQ(lastState(), 0u);

  // Pen down presses it (and the tab stop takes the focus); pen up lets go
  // and clicks.
  RECT r;
  GetWindowRect(button, &r);
  ASSERT_TRUE(HandheldDriver::press(r.left + 10, r.top + 10));
  HandheldDriver::pump();
  EXPECT_EQ(lastState(), ODS_SELECTED | ODS_FOCUS);
  EXPECT_TRUE(OwnerDrawn::clicks.empty());
  ASSERT_TRUE(HandheldDriver::release(r.left + 10, r.top + 10));
  HandheldDriver::pump();
  EXPECT_EQ(lastState(), ODS_FOCUS);
  EXPECT_EQ(OwnerDrawn::clicks, (std::vector<Command>{{kId, BN_CLICKED, button}}));

  // Disabled, it is drawn so and takes no tap.
  EnableWindow(button, FALSE);
  HandheldDriver::pump();
  EXPECT_TRUE(lastState() & ODS_DISABLED);
  HandheldDriver::tap(r.left + 10, r.top + 10);
  EXPECT_EQ(OwnerDrawn::clicks.size(), 1u);
  DestroyWindow(parent);
  UnregisterClassW(u"OwnerDrawnParent", nullptr);
}

TEST_F(ControlsTest, CheckBoxesToggleAndRadioButtonsKeepOneOfTheirGroup) {
  HWND dialog = open();
  tapOn(GetDlgItem(dialog, IDC_RING));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RING), static_cast<UINT>(BST_CHECKED));
  tapOn(GetDlgItem(dialog, IDC_RING));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RING), static_cast<UINT>(BST_UNCHECKED));

  tapOn(GetDlgItem(dialog, IDC_LINE1));
  tapOn(GetDlgItem(dialog, IDC_LINE2));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LINE1), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LINE2), static_cast<UINT>(BST_CHECKED));
  EXPECT_TRUE(CheckRadioButton(dialog, IDC_LINE1, IDC_LINE2, IDC_LINE1));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LINE1), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LINE2), static_cast<UINT>(BST_UNCHECKED));
  // The ring check box is outside the radio group and kept its state.
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RING), static_cast<UINT>(BST_UNCHECKED));
  // A push button has no check.
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CALL), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(ControlsTest, TypedTextIsReadBackWithCaretSelectionAndNotifications) {
  HWND dialog = open();
  HWND name = GetDlgItem(dialog, IDC_NAME);
  ASSERT_EQ(GetFocus(), name);
  HandheldDriver::type(u"Anna Kiss");
  WCHAR text[32];
  GetDlgItemTextW(dialog, IDC_NAME, text, 32);
  EXPECT_EQ(std::u16string_view(text), u"Anna Kiss");
  EXPECT_EQ(commandsWithCode(EN_CHANGE).size(), 9u);
  EXPECT_EQ(SendMessageW(name, EM_GETMODIFY, 0, 0), TRUE);

  // The caret after the text; shift-left selects backwards, typing replaces it.
  DWORD start = 0, end = 0;
  SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 9u);
  EXPECT_EQ(end, 9u);
  HandheldDriver::keyDown(VK_SHIFT);
  for (int i = 0; i < 4; ++i) HandheldDriver::key(VK_LEFT);
  HandheldDriver::keyUp(VK_SHIFT);
  SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 9u);
  HandheldDriver::type(u"Nagy");
  HandheldDriver::key(VK_BACK);
  GetDlgItemTextW(dialog, IDC_NAME, text, 32);
  EXPECT_EQ(std::u16string_view(text), u"Anna Nag");

  // The caret is drawn where the text ends.
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  HDC dc = GetDC(name);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(name, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"Anna Nag", 8, &extent);
  ReleaseDC(name, dc);
  EXPECT_EQ(caret.x, 3 + extent.cx);  // inside the one-pixel border and its margin

  // EM_SETSEL with -1 ends at the text's end; the limit cuts what is typed.
  SendMessageW(name, EM_SETSEL, 0, -1);
  SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 8u);
  SendMessageW(name, EM_LIMITTEXT, 3, 0);
  HandheldDriver::type(u"Zoltan");
  GetDlgItemTextW(dialog, IDC_NAME, text, 32);
  EXPECT_EQ(std::u16string_view(text), u"Zol");
  EXPECT_FALSE(commandsWithCode(EN_MAXTEXT).empty());
}

TEST_F(ControlsTest, EditStylesFilterWhatIsTyped) {
  HWND dialog = open();
  HWND name = GetDlgItem(dialog, IDC_NAME);
  struct Case {
    DWORD style;
    const char16_t* typed;
    const char16_t* kept;
  };
  const Case cases[] = {{ES_NUMBER, u"12ab3", u"123"},
                        {ES_UPPERCASE, u"abC", u"ABC"},
                        {ES_LOWERCASE, u"AbC", u"abc"},
                        {ES_READONLY, u"abc", u""}};
  DWORD base = static_cast<DWORD>(GetWindowLongW(name, GWL_STYLE));
  for (const Case& c : cases) {
    SetWindowLongW(name, GWL_STYLE, static_cast<LONG>(base | c.style));
    SetWindowTextW(name, u"");
    HandheldDriver::type(c.typed);
    WCHAR text[16];
    GetWindowTextW(name, text, 16);
    EXPECT_EQ(std::u16string_view(text), std::u16string_view(c.kept)) << c.style;
  }
}

TEST_F(ControlsTest, ListBoxSelectionByTapAndItsMessages) {
  HWND dialog = open();
  HWND list = GetDlgItem(dialog, IDC_LIST);
  for (const char16_t* item : {u"Home", u"Work", u"Mobile"}) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(list, LB_SETITEMDATA, 1, 77);
  int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(height, 0);
  tapOn(list, 20, 1 + height + height / 2);  // the second row
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 77);
  ASSERT_EQ(commandsWithCode(LBN_SELCHANGE).size(), 1u);
  EXPECT_EQ(commandsWithCode(LBN_SELCHANGE)[0].id, IDC_LIST);
  // A tap below the last item changes nothing; the arrow moves on.
  tapOn(list, 20, 1 + 3 * height + 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  HandheldDriver::key(VK_DOWN);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);

  WCHAR text[16];
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 6);
  EXPECT_EQ(std::u16string_view(text), u"Mobile");
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"wo")), 1);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"wo")), LB_ERR);
  // Out-of-range indexes give LB_ERR and leave the items alone.
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(-2), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 3, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 4, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  // Deleting before the selection keeps the same item selected.
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ControlsTest, SortedListKeepsItemsInOrderIgnoringCase) {
  HWND dialog = open();
  HWND sorted = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | LBS_SORT, 0, 0, 50, 50, dialog, nullptr, nullptr,
                                nullptr);
  for (const char16_t* item : {u"work", u"Home", u"mobile", u"Anna"}) {
    SendMessageW(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  const char16_t* expected[] = {u"Anna", u"Home", u"mobile", u"work"};
  for (int i = 0; i < 4; ++i) {
    WCHAR text[16];
    SendMessageW(sorted, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string_view(text), std::u16string_view(expected[i]));
  }
}

TEST_F(ControlsTest, ListOfSeveralSelectionsTogglesEachTappedItem) {
  HWND dialog = open();
  HWND list = GetDlgItem(dialog, IDC_LIST);
  // A list of one selection has no marks.
  EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 0), LB_ERR);
  SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) | static_cast<LONG>(LBS_MULTIPLESEL));
  for (const char16_t* item : {u"English", u"French", u"German"}) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  tapOn(list, 20, 1 + height / 2);               // English
  tapOn(list, 20, 1 + 2 * height + height / 2);  // German
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 1, 0), 0);
  EXPECT_EQ(commandsWithCode(LBN_SELCHANGE).size(), 2u);
  tapOn(list, 20, 1 + height / 2);  // English again: unmarked
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 0, 0), 0);
  // A mark stays with its item when an insert moves it.
  SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Danish"));
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 3, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_SETSEL, FALSE, -1), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 9), LB_ERR);
}

TEST_F(ControlsTest, ComboBoxDropsItsListAndATapChooses) {
  HWND dialog = open();
  HWND combo = GetDlgItem(dialog, IDC_MODE);
  for (const char16_t* item : {u"Automatic", u"GSM only", u"Manual"}) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  ASSERT_TRUE(tapOn(combo));
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND dropDown = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_TRUE(dropDown);
  int height = static_cast<int>(SendMessageW(dropDown, LB_GETITEMHEIGHT, 0, 0));
  tapOn(dropDown, 20, 1 + 2 * height + height / 2);
  HandheldDriver::pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindow(dropDown));
  std::vector<int> codes;
  for (const auto& c : commands) {
    if (c.id == IDC_MODE) codes.push_back(c.code);
  }
  EXPECT_EQ(codes, (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 5, 0), CB_ERR);
}

// A dropped width wider than the combo widens its list, which moves left
// rather than reach past the screen; a narrower one leaves the combo's.
TEST_F(ControlsTest, AComboDropsItsListAtTheDroppedWidthWithinTheScreen) {
  HWND dialog = open();
  HWND combo = GetDlgItem(dialog, IDC_MODE);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Automatic"));
  RECT place{};
  GetWindowRect(combo, &place);
  const int comboWidth = place.right - place.left;
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  struct Case {
    int dropped;
    int listWidth;
  };
  for (const Case c : {Case{comboWidth / 2, comboWidth}, Case{screen - 20, screen - 20}}) {
    EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(c.dropped), 0), c.listWidth);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), c.listWidth);
    ASSERT_TRUE(tapOn(combo));
    HWND dropDown = FindWindowW(u"ComboLBox", nullptr);
    ASSERT_TRUE(dropDown);
    RECT list{};
    GetWindowRect(dropDown, &list);
    EXPECT_EQ(list.right - list.left, c.listWidth);
    EXPECT_EQ(list.top, place.bottom);
    EXPECT_LE(list.right, screen);
    EXPECT_EQ(list.left, std::min(place.left, static_cast<LONG>(screen - c.listWidth)));
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    HandheldDriver::pump();
  }
}

TEST_F(ControlsTest, AComboWhoseParentChangesItsItemsOnCloseUpChoosesTheTappedItem) {
  // The parent shows a "Choose" line only while the list is folded: it goes
  // when the list drops down and comes back first when it folds.
  HWND dialog = open();
  HWND combo = GetDlgItem(dialog, IDC_MODE);
  for (const char16_t* item : {u"Choose", u"Automatic", u"GSM only", u"Manual"}) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  std::u16string chosen;
  onCommand = [&](HWND, const Command& command) {
    if (command.id != IDC_MODE) return;
    if (command.code == CBN_DROPDOWN) SendMessageW(combo, CB_DELETESTRING, 0, 0);
    if (command.code == CBN_CLOSEUP) SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Choose"));
    if (command.code == CBN_SELCHANGE) {
      const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
      const auto length = static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)));
      chosen.assign(length + 1, u'\0');
      SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(chosen.data()));
      chosen.resize(length);
    }
  };
  ASSERT_TRUE(tapOn(combo));
  HWND dropDown = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_TRUE(dropDown);
  const int height = static_cast<int>(SendMessageW(dropDown, LB_GETITEMHEIGHT, 0, 0));
  tapOn(dropDown, 20, 1 + 1 * height + height / 2);  // "GSM only", the second row shown
  HandheldDriver::pump();
  EXPECT_EQ(chosen, u"GSM only");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(commandsWithCode(CBN_SELCHANGE).size(), 1u);
}

// A list shows whole rows: it is cut down to the rows that fit in the height
// its owner gave it, counted anew with each font and size, so that a list
// made with one font and given the dialog's loses no further row. With
// LBS_NOINTEGRALHEIGHT it keeps its height, and a row shown in part stops at
// the frame.
TEST_F(ControlsTest, AListBoxIsCutDownToWholeRowsUnlessItKeepsItsHeight) {
  HWND dialog = open();
  const auto font = static_cast<WPARAM>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  auto make = [&](DWORD style, int height) {
    HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 0, 0, 100, height,
                                dialog, nullptr, nullptr, nullptr);
    SendMessageW(list, WM_SETFONT, font, FALSE);
    return list;
  };
  auto heightOf = [](HWND window) {
    RECT place;
    GetWindowRect(window, &place);
    return static_cast<int>(place.bottom - place.top);
  };
  const int row = static_cast<int>(SendMessageW(make(0, 50), LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(row, 2);
  const int frame = 2;  // a pixel above and below the rows
  struct Case {
    int asked, shown;
  };
  const Case cases[] = {{frame + 4 * row, frame + 4 * row},
                        {frame + 4 * row + 1, frame + 4 * row},
                        {frame + 5 * row - 1, frame + 4 * row},
                        {row / 2, row / 2}};  // not even one row: kept
  for (const Case& c : cases) EXPECT_EQ(heightOf(make(0, c.asked)), c.shown) << c.asked;

  HWND list = make(0, frame + 3 * row + 5);
  MoveWindow(list, 0, 0, 100, frame + 6 * row + 3, TRUE);
  EXPECT_EQ(heightOf(list), frame + 6 * row);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
  const int bigRow = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_NE(bigRow, row);
  EXPECT_EQ(heightOf(list), frame + (6 * row + 3) / bigRow * bigRow);
  SendMessageW(list, WM_SETFONT, font, FALSE);
  EXPECT_EQ(heightOf(list), frame + 6 * row);

  HWND kept = make(LBS_NOINTEGRALHEIGHT, frame + 2 * row + row / 2);
  EXPECT_EQ(heightOf(kept), frame + 2 * row + row / 2);
  for (const char16_t* item : {u"Danish", u"Dutch", u"English"}) {
    SendMessageW(kept, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(kept, LB_SETCURSEL, 2, 0);
  UpdateWindow(kept);
  HDC dc = GetDC(kept);
  EXPECT_EQ(GetPixel(dc, 50, frame + 2 * row), GetSysColor(COLOR_HIGHLIGHT)) << "the third row, in part";
  EXPECT_EQ(GetPixel(dc, 50, heightOf(kept) - 1), GetSysColor(COLOR_WINDOWFRAME)) << "the frame below it";
  ReleaseDC(kept, dc);
}

TEST_F(ControlsTest, AListBoxWithTabStopsStartsEachColumnAtItsStop) {
  HWND dialog = open();
  // Without the style the list keeps no stops.
  int stop = 40;
  EXPECT_FALSE(SendMessageW(GetDlgItem(dialog, IDC_LIST), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, 0, 0, 200, 60, dialog,
                              nullptr, nullptr, nullptr);
  ASSERT_TRUE(list);
  EXPECT_TRUE(SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Ann\tHome\tNew"));
  hdk::DrawLog::clear();
  hdk::DrawLog::enable(true);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  hdk::DrawLog::enable(false);
  std::map<std::u16string, LONG> left;
  for (const auto& t : hdk::DrawLog::texts()) left[t.text] = t.bounds.left;
  ASSERT_TRUE(left.count(u"Ann") && left.count(u"Home") && left.count(u"New"));
  // The list's edge: where its background was filled.
  std::optional<LONG> edge;
  for (const auto& op : hdk::DrawLog::operations()) {
    if (op.kind == hdk::DrawOperation::Kind::Fill && op.bounds.right - op.bounds.left == 200 && !edge) {
      edge = op.bounds.left;
    }
  }
  ASSERT_TRUE(edge);
  // Dialog units: four to the average character width, counted from the
  // list's edge as the program that set them measured it, not from the small
  // margin before the first column; one stop repeats.
  const LONG column = stop * LOWORD(GetDialogBaseUnits()) / 4;
  EXPECT_GT(left[u"Ann"], *edge);
  EXPECT_EQ(left[u"Home"] - *edge, column);
  EXPECT_EQ(left[u"New"] - *edge, 2 * column);
}

TEST_F(ControlsTest, ADropDownComboIsAsHighAsItsFieldSoTheControlsBelowTakeThePen) {
  // Made as high as its list (60 units, over the Call button below it), the
  // combo box keeps only its field: a tap on the button presses it, and keys
  // go where the tap put the focus.
  HWND dialog = open();
  HWND combo = GetDlgItem(dialog, IDC_MODE);
  HWND call = GetDlgItem(dialog, IDC_CALL);
  RECT field, button;
  GetWindowRect(combo, &field);
  GetWindowRect(call, &button);
  EXPECT_LT(field.bottom, button.top);
  // Made higher again, it keeps its field's height.
  const int height = field.bottom - field.top;
  SetWindowPos(combo, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(combo, &field);
  EXPECT_EQ(field.bottom - field.top, height);
  EXPECT_EQ(field.right - field.left, 120);

  ASSERT_TRUE(tapOn(GetDlgItem(dialog, IDC_NAME)));
  HandheldDriver::type(u"Al");
  ASSERT_TRUE(tapOn(call));
  EXPECT_EQ(commandsWithCode(BN_CLICKED).size(), 1u);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  WCHAR text[8];
  GetDlgItemTextW(dialog, IDC_NAME, text, 8);
  EXPECT_EQ(std::u16string_view(text), u"Al");
}

}  // namespace
}  // namespace hdk::testing
