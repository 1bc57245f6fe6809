#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "CReportListCtrl.h"
#include "CTapHoldListCtrl.h"
#include "KitFixture.h"
#include "hdk/Clock.h"
#include "kit.h"
#include "win32/aygshell.h"

namespace {

using hdk::testing::HandheldDriver;
using kittest::KitTest;

// Does `act` from another thread once the window's thread waits for the
// shell's hold timer, as a hand holding the stylus would.
class Stylus {
 public:
  explicit Stylus(std::function<void()> act)
      : thread_([act = std::move(act)] {
          for (int i = 0; i < 10000 && hdk::clock::timedWaiters() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          act();
        }) {}
  ~Stylus() { thread_.join(); }

 private:
  std::thread thread_;
};

class MessageList : public CReportListCtrl {
 public:
  explicit MessageList(int columns, bool notifyParent = false) : CReportListCtrl(notifyParent), columns_(columns) {}
  void CreateColumns() override {
    for (int i = 0; i < columns_; ++i) InsertColumn(i, u"c", LVCFMT_LEFT, m_columnWidths[i]);
  }
  UINT GetContextMenuId() override { return menuId; }
  void OnContextMenuCommand(UINT command, int item) override { chosen.push_back({command, item}); }

  UINT menuId = IDM_CONTEXT;
  std::vector<std::pair<UINT, int>> chosen;

 private:
  int columns_;
};

class ListTest : public KitTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, u"Parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    KitTest::TearDown();
  }
  void Make(MessageList& list, std::vector<int> widths, DWORD style = 0) {
    for (size_t i = 0; i < widths.size() && i < 4; ++i) list.m_columnWidths[i] = widths[i];
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | style, CRect(0, 0, 240, 200),
                            &parent_, IDC_LIST));
    list.CreateColumns();
  }
  static std::vector<int> Widths(MessageList& list, int columns) {
    std::vector<int> widths;
    for (int i = 0; i < columns; ++i) widths.push_back(list.GetColumnWidth(i));
    return widths;
  }

  CWnd parent_;
};

TEST_F(ListTest, FittingColumnsFillsTheParentsWidth) {
  struct Case {
    std::vector<int> widths;
    int columns;
    DWORD style;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{20, 80, 100, 70}, 4, 0, {20, 80, 90, 50}},  // the last stops at 50, the third gives 10
      {{20, 80, 100, 10}, 4, 0, {20, 80, 100, 40}},  // the last grows
      {{20, 80, 100, 40}, 4, 0, {20, 80, 100, 40}},  // exact
      // Three columns, as the call history has: the fourth width is no column.
      {{16, 174, 50, 999}, 3, 0, {16, 174, 50}},
      {{16, 174, 100, 0}, 3, 0, {16, 174, 50}},
      // The last column is below its minimum and gives nothing; the excess
      // is more than the column before can give: it stops at its minimum
      // rather than at zero or below.
      {{20, 200, 300, 40}, 4, 0, {20, 200, 50, 40}},
  };
  for (const Case& c : cases) {
    MessageList list(c.columns);
    Make(list, c.widths, c.style);
    list.FitColumnsToWidth();
    EXPECT_EQ(Widths(list, c.columns), c.expected) << c.widths[0] << "," << c.widths[1] << "," << c.widths[2];
    for (int i = 0; i < c.columns; ++i) EXPECT_EQ(list.m_columnWidths[i], c.expected[i]);
    list.DestroyWindow();
  }
  MessageList empty(0);
  Make(empty, {20, 80, 100, 40});
  empty.FitColumnsToWidth();
  EXPECT_EQ(empty.m_columnWidths[3], 40) << "no column: nothing to fit";
  empty.DestroyWindow();
}

TEST_F(ListTest, DividerDragsFollowTheirRules) {
  MessageList list(4);
  Make(list, {20, 80, 100, 40});
  auto notify = [&](UINT code, int item, HDITEMW* header) {
    NMHEADERW message{};
    message.hdr.hwndFrom = list.GetHeaderCtrl()->m_hWnd;
    message.hdr.code = code;
    message.iItem = item;
    message.pitem = header;
    return list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&message));
  };
  EXPECT_EQ(notify(HDN_BEGINTRACK, 0, nullptr), 1);
  EXPECT_EQ(notify(HDN_BEGINTRACK, 3, nullptr), 1);
  EXPECT_EQ(notify(HDN_BEGINTRACK, 1, nullptr), 0);
  EXPECT_EQ(notify(HDN_DIVIDERDBLCLICK, 1, nullptr), 1);

  HDITEMW narrower{};
  narrower.mask = HDI_WIDTH;
  narrower.cxy = 60;
  // The header applies the dragged column's own width; the list widens the
  // next one and keeps both.
  auto stored = [&] { return std::vector<int>(list.m_columnWidths, list.m_columnWidths + 4); };
  notify(HDN_ENDTRACK, 1, &narrower);
  EXPECT_EQ(stored(), (std::vector<int>{20, 60, 120, 40}));
  EXPECT_EQ(list.GetColumnWidth(2), 120);

  // Wider than the next column can give: the next stops at its minimum.
  HDITEMW wider{};
  wider.mask = HDI_WIDTH;
  wider.cxy = 150;
  notify(HDN_ENDTRACK, 1, &wider);
  EXPECT_EQ(stored(), (std::vector<int>{20, 130, 50, 40}));
  EXPECT_EQ(wider.cxy, 130) << "the header takes the width the rules left";
  EXPECT_EQ(list.GetColumnWidth(2), 50);

  // Below the minimum: raised to it.
  HDITEMW tiny{};
  tiny.mask = HDI_WIDTH;
  tiny.cxy = 5;
  EXPECT_TRUE(list.OnColumnResized(2, &tiny) == false) << "already at 50";
  EXPECT_EQ(list.m_columnWidths[2], 50);
  list.DestroyWindow();
}

TEST_F(ListTest, HoldingARowOpensItsContextMenuAndTappingBelowTheRowsDeselects) {
  MessageList list(2);
  Make(list, {100, 140});
  list.InsertItem(0, u"first");
  list.InsertItem(1, u"second");
  pump();
  CRect row;
  list.GetItemRect(1, &row, LVIR_BOUNDS);
  list.ClientToScreen(&row);

  std::vector<hdk::PopupMenuEntry> shown;
  hdk::setPopupMenuResponder([&](const hdk::PopupMenuRequest& request) -> std::optional<UINT> {
    shown = request.entries;
    return ID_REMOVE;
  });
  {
    Stylus hold([] { hdk::clock::advance(kTapAndHoldMs); });
    HandheldDriver::press(row.left + 5, row.top + 2);
  }
  HandheldDriver::release(row.left + 5, row.top + 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, u"Open");
  EXPECT_EQ(list.chosen, (std::vector<std::pair<UINT, int>>{{ID_REMOVE, 1}}));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);

  // Below the last row: nothing selected, and a hold there opens nothing.
  hdk::setPopupMenuResponder([&](const hdk::PopupMenuRequest&) -> std::optional<UINT> {
    ADD_FAILURE() << "no menu without a selected row";
    return 0;
  });
  {
    Stylus hold([] { hdk::clock::advance(kTapAndHoldMs); });
    HandheldDriver::press(row.left + 5, row.bottom + 60);
  }
  HandheldDriver::release(row.left + 5, row.bottom + 60);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(list.chosen.size(), 1u);
  list.DestroyWindow();
}

TEST_F(ListTest, InNotifyParentModeTheGestureIsHandledWhateverTheShellSays) {
  struct Counting : CTapHoldTarget {
    int holds = 0;
    void OnTapAndHold() override { ++holds; }
  } target;
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent_.m_hWnd, nullptr));
  // No hold: the pen comes up at once.
  child.PostMessage(WM_LBUTTONUP, 0, MAKELONG(10, 10));
  EXPECT_TRUE(RecognizeTapAndHold(&target, child.m_hWnd, 10, 10, true));
  pump();
  child.PostMessage(WM_LBUTTONUP, 0, MAKELONG(10, 10));
  EXPECT_FALSE(RecognizeTapAndHold(&target, child.m_hWnd, 10, 10, false));
  pump();
  EXPECT_EQ(target.holds, 0);
  child.DestroyWindow();
}

}  // namespace
