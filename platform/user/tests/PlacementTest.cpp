// Where windows are: coordinates between a child, its parent and the screen,
// moves and resizes as the window hears of them, showing, hiding, enabling
// and stacking.
#include <gtest/gtest.h>

#include <vector>

#include "TempDevice.h"
#include "hdk/Input.h"
#include "win32/input.h"
#include "win32/paint.h"

namespace {

struct Heard {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Heard> heard;

LRESULT listening(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: case WM_MOVE: case WM_SHOWWINDOW: case WM_ENABLE: case WM_WINDOWPOSCHANGED:
      heard.push_back({window, message, wParam, lParam});
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LPARAM pair(int low, int high) { return static_cast<LPARAM>(static_cast<WORD>(low) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16)); }

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = listening;
    windowClass.lpszClassName = u"Placed";
    RegisterClassW(&windowClass);
    top_ = CreateWindowExW(0, u"Placed", u"Top", WS_VISIBLE, 10, 40, 200, 150, nullptr, nullptr, nullptr, nullptr);
    child_ = CreateWindowExW(0, u"Placed", u"", WS_CHILD | WS_VISIBLE, 5, 6, 50, 20, top_, nullptr, nullptr, nullptr);
    pump();
    heard.clear();
  }
  void TearDown() override {
    DestroyWindow(top_);
    UnregisterClassW(u"Placed", nullptr);
  }
  hdk::testing::TempDevice device_;
  HWND top_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(PlacementTest, CoordinatesOfAChildItsParentAndTheScreenAgree) {
  RECT r{};
  ASSERT_TRUE(GetWindowRect(child_, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{15, 46, 65, 66}));
  ASSERT_TRUE(GetClientRect(child_, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 50, 20}));
  POINT p{1, 2};
  ClientToScreen(child_, &p);
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 48);
  ScreenToClient(top_, &p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 8);
  POINT q{0, 0};
  MapWindowPoints(child_, top_, &q, 1);
  EXPECT_EQ(q.x, 5);
  EXPECT_EQ(q.y, 6);
  EXPECT_EQ(ChildWindowFromPoint(top_, POINT{5, 6}), child_);
  EXPECT_EQ(ChildWindowFromPoint(top_, POINT{4, 6}), top_);
  EXPECT_EQ(ChildWindowFromPoint(top_, POINT{300, 6}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{15, 46}), child_);
  ShowWindow(child_, SW_HIDE);
  EXPECT_EQ(ChildWindowFromPoint(top_, POINT{5, 6}), child_);  // hidden, yet there
  EXPECT_EQ(WindowFromPoint(POINT{15, 46}), top_);
  EXPECT_FALSE(GetWindowRect(reinterpret_cast<HWND>(0x7FFF0), &r));
}

TEST_F(PlacementTest, AMoveOrResizeIsHeardAndRepaintsUnlessAskedNotTo) {
  ASSERT_TRUE(SetWindowPos(child_, nullptr, 20, 30, 60, 25, SWP_NOZORDER));
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].message, WM_WINDOWPOSCHANGED);
  EXPECT_EQ(heard[1].message, WM_SIZE);
  EXPECT_EQ(heard[1].lParam, pair(60, 25));
  EXPECT_EQ(heard[2].message, WM_MOVE);
  EXPECT_EQ(heard[2].lParam, pair(20, 30));
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(child_, &update, FALSE));
  // The parent repaints where the child was and now is.
  EXPECT_TRUE(GetUpdateRect(top_, &update, FALSE));
  EXPECT_EQ((std::vector<LONG>{update.left, update.top, update.right, update.bottom}),
            (std::vector<LONG>{5, 6, 80, 55}));
  pump();

  heard.clear();
  ASSERT_TRUE(MoveWindow(top_, 0, 26, 200, 150, FALSE));  // moved only
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].message, WM_MOVE);
  EXPECT_FALSE(GetUpdateRect(top_, &update, FALSE));
  heard.clear();
  ASSERT_TRUE(SetWindowPos(top_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_TRUE(heard.empty());  // nothing changed, nothing heard
}

// A child that moves off siblings it lay over (a text over rows of fields)
// lets them draw themselves again; one it still lies over stays as it is,
// or it would be drawn over the child.
TEST_F(PlacementTest, SiblingsAMovedChildUncoversDrawThemselvesAgain) {
  HWND uncovered = CreateWindowExW(0, u"Placed", u"", WS_CHILD | WS_VISIBLE, 5, 30, 50, 10, top_, nullptr, nullptr,
                                   nullptr);
  HWND stillCovered = CreateWindowExW(0, u"Placed", u"", WS_CHILD | WS_VISIBLE, 5, 70, 50, 10, top_, nullptr,
                                      nullptr, nullptr);
  HWND aside = CreateWindowExW(0, u"Placed", u"", WS_CHILD | WS_VISIBLE, 150, 30, 20, 10, top_, nullptr, nullptr,
                               nullptr);
  ASSERT_TRUE(MoveWindow(child_, 0, 25, 100, 80, TRUE));
  pump();
  RECT update{};
  for (HWND window : {uncovered, stillCovered, aside}) ASSERT_FALSE(GetUpdateRect(window, &update, FALSE));
  ASSERT_TRUE(MoveWindow(child_, 0, 60, 100, 45, TRUE));
  EXPECT_TRUE(GetUpdateRect(uncovered, &update, FALSE));
  EXPECT_FALSE(GetUpdateRect(stillCovered, &update, FALSE));
  EXPECT_FALSE(GetUpdateRect(aside, &update, FALSE));
  pump();
  // Hidden, it uncovers every sibling it lay over.
  ShowWindow(child_, SW_HIDE);
  EXPECT_TRUE(GetUpdateRect(stillCovered, &update, FALSE));
}

TEST_F(PlacementTest, HiddenAndDisabledWindowsSayWhatTheyWere) {
  EXPECT_TRUE(ShowWindow(child_, SW_HIDE));  // was visible
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, WM_SHOWWINDOW);
  EXPECT_EQ(heard[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_FALSE(IsWindowVisible(child_));
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(top_, &update, FALSE));
  EXPECT_EQ(update.left, 5);
  EXPECT_FALSE(ShowWindow(child_, SW_SHOW));  // was hidden
  EXPECT_TRUE(IsWindowVisible(child_));
  // A child shows only while its parent does.
  ShowWindow(top_, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child_));
  ShowWindow(top_, SW_SHOW);

  heard.clear();
  EXPECT_FALSE(EnableWindow(child_, FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(child_));
  EXPECT_TRUE(EnableWindow(child_, FALSE));   // already disabled: nothing heard again
  EXPECT_TRUE(EnableWindow(child_, TRUE));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].message, WM_ENABLE);
  EXPECT_EQ(heard[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(heard[1].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(PlacementTest, StackingDecidesTheTopLevelWindowAtAPoint) {
  HWND other = CreateWindowExW(0, u"Placed", u"Other", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{150, 150}), other);  // the newest on top
  SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{150, 150}), top_);
  BringWindowToTop(other);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{150, 150}), other);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{150, 195}), other);  // below the top window
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{5, 5}), nullptr);
  ShowWindow(other, SW_HIDE);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{150, 150}), top_);
  DestroyWindow(other);
}

// An owned window stays above its owner whoever raises the owner; a disabled
// owner hands the foreground to the window it waits on.
TEST_F(PlacementTest, OwnedWindowsStayAboveTheirOwner) {
  HWND owned = CreateWindowExW(0, u"Placed", u"Owned", WS_POPUP | WS_VISIBLE, 20, 50, 100, 100, top_, nullptr,
                               nullptr, nullptr);
  HWND stranger = CreateWindowExW(0, u"Placed", u"Stranger", WS_POPUP | WS_VISIBLE, 0, 0, 240, 60, nullptr, nullptr,
                                  nullptr, nullptr);
  BringWindowToTop(top_);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{50, 80}), owned);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{150, 45}), top_) << "raised above the window it does not own";
  EnableWindow(top_, FALSE);
  SetForegroundWindow(top_);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{50, 80}), owned);
  EXPECT_EQ(GetActiveWindow(), owned);
  EXPECT_EQ(GetForegroundWindow(), owned);
  DestroyWindow(stranger);
  DestroyWindow(owned);
}

}  // namespace
