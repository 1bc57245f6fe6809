// The tab control on its own: items, places along the top or bottom, the
// parent's say over a tap, and the error answers for indexes out of range.
#include <gtest/gtest.h>

#include <vector>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "win32/tabctrl.h"

namespace hdk::testing {
namespace {

std::vector<UINT> notifications;
bool refuse = false;

LRESULT parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    notifications.push_back(header->code);
    return header->code == TCN_SELCHANGING && refuse;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class TabControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    notifications.clear();
    refuse = false;
    WNDCLASSW info{};
    info.lpfnWndProc = parentProcedure;
    info.lpszClassName = u"TabParent";
    RegisterClassW(&info);
    parent_ = CreateWindowExW(0, u"TabParent", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 200, nullptr, nullptr,
                              nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }

  HWND makeTabs(DWORD style, std::initializer_list<const char16_t*> texts) {
    HWND tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 240, 200, parent_,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
    int at = 0;
    for (const char16_t* text : texts) {
      TCITEMW item{};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = const_cast<LPWSTR>(text);
      item.lParam = 100 + at;
      SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(at++), reinterpret_cast<LPARAM>(&item));
    }
    HandheldDriver::pump();
    return tab;
  }

  static RECT itemRect(HWND tab, int index) {
    RECT r{};
    SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }

  static void tapItem(HWND tab, int index) {
    RECT r = itemRect(tab, index);
    MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&r), 2);
    HandheldDriver::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  TempDevice device_;
  HWND parent_ = nullptr;
};

TEST_F(TabControlTest, TabsLieSideBySideAtTheTopOrTheBottom) {
  HWND top = makeTabs(0, {u"Ringer", u"Redial", u"Voicemail"});
  RECT a = itemRect(top, 0), b = itemRect(top, 1), c = itemRect(top, 2);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(b.left, a.right);
  EXPECT_EQ(c.left, b.right);
  EXPECT_GT(c.right - c.left, b.right - b.left);  // wider text, wider tab
  RECT display{0, 0, 240, 200};
  SendMessageW(top, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_EQ(display.top, a.bottom);
  EXPECT_EQ(display.bottom, 200);

  HWND bottom = makeTabs(TCS_BOTTOM, {u"Ringer"});
  RECT low = itemRect(bottom, 0);
  EXPECT_EQ(low.bottom, 200);
  display = {0, 0, 240, 200};
  SendMessageW(bottom, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_EQ(display.top, 0);
  EXPECT_EQ(display.bottom, low.top);
}

TEST_F(TabControlTest, ATapAsksTheParentWhichMayRefuse) {
  HWND tab = makeTabs(0, {u"One", u"Two"});
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);  // the first tab starts selected
  refuse = true;
  tapItem(tab, 1);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(notifications, (std::vector<UINT>{TCN_SELCHANGING}));

  notifications.clear();
  refuse = false;
  tapItem(tab, 1);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(notifications, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));

  // A program's own selection tells nobody.
  notifications.clear();
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 0, 0), 1);
  EXPECT_TRUE(notifications.empty());
}

TEST_F(TabControlTest, ItemsInsertDeleteAndKeepTheSelection) {
  HWND tab = makeTabs(0, {u"A", u"B"});
  SendMessageW(tab, TCM_SETCURSEL, 1, 0);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"Front");
  EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);  // still "B"
  item.pszText = const_cast<LPWSTR>(u"End");
  EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 50, reinterpret_cast<LPARAM>(&item)), 3);  // past the end: appended
  EXPECT_TRUE(SendMessageW(tab, TCM_DELETEITEM, 2, 0));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);

  WCHAR text[8] = {};
  TCITEMW got{TCIF_TEXT | TCIF_PARAM, 0, 0, text, 8, 0, 0};
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(std::u16string_view(text), u"A");
  EXPECT_EQ(got.lParam, 100);
}

TEST_F(TabControlTest, TabsThatDoNotFitScrollWithTheArrowsAtTheRowsEnd) {
  HWND tab = makeTabs(0, {u"Ringer", u"Autoredial", u"Voicemail", u"Skin", u"Security", u"Dialing", u"Favorites",
                          u"Frequencies"});
  const int last = 7;
  RECT strip = itemRect(tab, 0);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  auto tapArrow = [&](bool right) {
    POINT at{240 - arrow - (right ? 0 : arrow) + arrow / 2, (strip.top + strip.bottom) / 2};
    MapWindowPoints(tab, nullptr, &at, 1);
    HandheldDriver::tap(at.x, at.y);
  };
  auto hit = [&](POINT point) {
    TCHITTESTINFO info{point, 0};
    return SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  };
  // The last tab lies past the control's edge: the arrows cover the row's end.
  ASSERT_GT(itemRect(tab, last).right, 240);
  EXPECT_EQ(hit(POINT{240 - arrow, strip.top + 2}), -1);

  tapArrow(false);  // nothing to the left yet
  EXPECT_EQ(itemRect(tab, 0).left, 0);
  tapArrow(true);
  RECT first = itemRect(tab, 0), second = itemRect(tab, 1);
  EXPECT_EQ(second.left, 0);
  EXPECT_EQ(first.right, 0);  // out of sight, its place kept
  EXPECT_EQ(hit(POINT{1, strip.top + 2}), 1);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);  // scrolling selects nothing
  EXPECT_TRUE(notifications.empty());

  for (int i = 0; i < 20; ++i) tapArrow(true);  // stops once the last tab shows whole
  RECT end = itemRect(tab, last);
  EXPECT_LE(end.right, 240 - 2 * arrow);
  int shown = 0;
  while (itemRect(tab, shown).left < 0) ++shown;
  ASSERT_GT(shown, 0);
  RECT before = itemRect(tab, shown - 1);
  EXPECT_GT(end.right + (before.right - before.left), 240 - 2 * arrow) << "scrolled further than needed";
  tapItem(tab, last);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), last);
  EXPECT_EQ(notifications, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));

  // Selecting a tab out of sight scrolls it into view, keys as well.
  SendMessageW(tab, TCM_SETCURSEL, 0, 0);
  EXPECT_EQ(itemRect(tab, 0).left, 0);
  SendMessageW(tab, TCM_SETCURSEL, last, 0);
  EXPECT_LE(itemRect(tab, last).right, 240 - 2 * arrow);
  SendMessageW(tab, TCM_SETCURSEL, 1, 0);
  SetFocus(tab);
  HandheldDriver::key(VK_LEFT);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(itemRect(tab, 0).left, 0);

  // Wide enough for every tab: no arrows, the row starts at the left again.
  SendMessageW(tab, TCM_SETCURSEL, last, 0);
  MoveWindow(tab, 0, 0, 1000, 200, TRUE);
  EXPECT_EQ(itemRect(tab, 0).left, 0);
  EXPECT_EQ(hit(POINT{itemRect(tab, last).right - 2, strip.top + 2}), last);
}

TEST_F(TabControlTest, IndexesOutOfRangeGiveTheErrorAnswers) {
  HWND tab = makeTabs(0, {u"A", u"B"});
  RECT r;
  WCHAR text[4];
  TCITEMW item{TCIF_TEXT, 0, 0, text, 4, 0, 0};
  struct Case {
    UINT message;
    WPARAM index;
    LPARAM lParam;
    LRESULT expected;
  } cases[] = {
      {TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r), FALSE},
      {TCM_GETITEMW, 5, reinterpret_cast<LPARAM>(&item), FALSE},
      {TCM_SETITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item), FALSE},
      {TCM_DELETEITEM, 2, 0, FALSE},
      {TCM_SETCURSEL, 2, 0, -1},
      {TCM_SETCURSEL, static_cast<WPARAM>(-1), 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageW(tab, c.message, c.index, c.lParam), c.expected) << std::hex << c.message << " " << c.index;
  }
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  TCHITTESTINFO miss{{230, 190}, 0};
  EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&miss)), -1);
  EXPECT_EQ(miss.flags, TCHT_NOWHERE);
}

}  // namespace
}  // namespace hdk::testing
