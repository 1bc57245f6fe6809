// Tap and hold with the hand-stepped clock: a stylus held past the shell's
// time is the context-menu gesture; lifted or moved away first, it is not,
// and the pen's message reaches the window after all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "hdk/Clock.h"
#include "hdk/Input.h"
#include "hdk/TitleBar.h"
#include "win32/aygshell.h"

namespace hdk::testing {
namespace {

DWORD gestureFlags = 0;
std::vector<DWORD> answers;
std::vector<UINT> childMessages;
std::vector<NMRGINFO> parentNotifications;

LRESULT childProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) childMessages.push_back(message);
  if (message == WM_LBUTTONDOWN) {
    SHRGINFO info{sizeof(SHRGINFO), window, {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))},
                  gestureFlags};
    answers.push_back(SHRecognizeGesture(&info));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A message whose handler runs a loop of its own until the pen comes up, as
// a message box that opens meanwhile takes the pen's messages.
constexpr UINT kOwnLoop = WM_APP + 1;
std::atomic<bool> ownLoopEnded{false};

LRESULT parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) parentNotifications.push_back(*reinterpret_cast<const NMRGINFO*>(lParam));
  if (message == kOwnLoop) {
    MSG taken;
    while (GetMessageW(&taken, nullptr, 0, 0)) {
      DispatchMessageW(&taken);
      if (taken.message == WM_LBUTTONUP) break;
    }
    ownLoopEnded = true;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Does `act` from another thread once the window's thread waits for its hold
// timer, as a hand holding the stylus would.
class Stylus {
 public:
  explicit Stylus(std::function<void()> act)
      : thread_([act = std::move(act)] {
          for (int i = 0; i < 10000 && clock::timedWaiters() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          act();
        }) {}
  ~Stylus() { thread_.join(); }

 private:
  std::thread thread_;
};

class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    answers.clear();
    childMessages.clear();
    parentNotifications.clear();
    gestureFlags = SHRG_RETURNCMD;
    WNDCLASSW info{};
    info.lpfnWndProc = parentProcedure;
    info.lpszClassName = u"GestureParent";
    RegisterClassW(&info);
    info.lpfnWndProc = childProcedure;
    info.lpszClassName = u"GestureChild";
    RegisterClassW(&info);
    parent_ = CreateWindowExW(0, u"GestureParent", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                              nullptr, nullptr);
    child_ = CreateWindowExW(0, u"GestureChild", u"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, parent_,
                             reinterpret_cast<HMENU>(77), nullptr, nullptr);
    HandheldDriver::pump();
  }
  void TearDown() override { DestroyWindow(parent_); }

  TempDevice device_{ClockMode::Manual};
  HWND parent_ = nullptr;
  HWND child_ = nullptr;
  // The child's client point (30, 40) on the screen.
  const POINT screen_{20 + 30, 26 + 20 + 40};
};

TEST_F(GestureTest, HeldPastTheTimeIsTheContextMenuGesture) {
  {
    Stylus hold([] { clock::advance(kTapAndHoldMs); });
    HandheldDriver::press(screen_.x, screen_.y);
  }
  ASSERT_EQ(answers, std::vector<DWORD>{GN_CONTEXTMENU});
  EXPECT_TRUE(parentNotifications.empty());  // the caller asked for the answer only
  HandheldDriver::release(screen_.x, screen_.y);
  EXPECT_EQ(childMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(GestureTest, NotifyParentModeTellsTheParentWhereItHappened) {
  gestureFlags = SHRG_NOTIFYPARENT;
  {
    Stylus hold([] { clock::advance(kTapAndHoldMs); });
    HandheldDriver::press(screen_.x, screen_.y);
  }
  ASSERT_EQ(answers, std::vector<DWORD>{GN_CONTEXTMENU});
  ASSERT_EQ(parentNotifications.size(), 1u);
  EXPECT_EQ(parentNotifications[0].hdr.code, GN_CONTEXTMENU);
  EXPECT_EQ(parentNotifications[0].hdr.hwndFrom, child_);
  EXPECT_EQ(parentNotifications[0].hdr.idFrom, 77u);
  EXPECT_EQ(parentNotifications[0].ptAction.x, screen_.x);
  EXPECT_EQ(parentNotifications[0].ptAction.y, screen_.y);
  HandheldDriver::release(screen_.x, screen_.y);
}

TEST_F(GestureTest, ATapOrAMoveIsNoGestureAndThePenReachesTheWindow) {
  {
    // One millisecond short of the hold, then lifted.
    Stylus tap([&] {
      clock::advance(kTapAndHoldMs - 1);
      input::pen(input::Pen::Up, screen_);
    });
    HandheldDriver::press(screen_.x, screen_.y);
  }
  HandheldDriver::pump();
  EXPECT_EQ(answers, std::vector<DWORD>{0});
  EXPECT_EQ(childMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));

  {
    Stylus drag([&] { input::pen(input::Pen::Move, POINT{screen_.x + kTapAndHoldSlack + 1, screen_.y}); });
    HandheldDriver::press(screen_.x, screen_.y);
  }
  EXPECT_EQ(answers, (std::vector<DWORD>{0, 0}));
  HandheldDriver::release(screen_.x + kTapAndHoldSlack + 1, screen_.y);

  // A steady hand inside the slack still holds.
  {
    Stylus steady([&] {
      input::pen(input::Pen::Move, POINT{screen_.x + kTapAndHoldSlack, screen_.y - kTapAndHoldSlack});
      clock::advance(kTapAndHoldMs);
    });
    HandheldDriver::press(screen_.x, screen_.y);
  }
  EXPECT_EQ(answers, (std::vector<DWORD>{0, 0, GN_CONTEXTMENU}));
  HandheldDriver::release(screen_.x, screen_.y);
}

// A list that wants double taps, tapped, then the title bar's OK, then the
// list held at once where it was tapped: the press is no second tap (the
// tap on the title bar came between, though no window of this process saw
// it), so the hold is recognised.
TEST_F(GestureTest, AHoldAtOnceAfterATapAndATapElsewhereIsRecognised) {
  WNDCLASSW info{};
  info.style = CS_DBLCLKS;
  info.lpfnWndProc = childProcedure;
  info.lpszClassName = u"GestureTwice";
  RegisterClassW(&info);
  HWND twice = CreateWindowExW(0, u"GestureTwice", u"", WS_CHILD | WS_VISIBLE, 130, 20, 100, 100, parent_, nullptr,
                               nullptr, nullptr);
  const POINT row{130 + 30, 26 + 20 + 40};
  ASSERT_TRUE(input::tap(row));
  HandheldDriver::pump();
  ASSERT_EQ(answers, std::vector<DWORD>{0});
  const RECT& ok = titlebar::kOkButton;
  input::tap(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
  {
    Stylus hold([] { clock::advance(kTapAndHoldMs); });
    HandheldDriver::press(row.x, row.y);
  }
  EXPECT_EQ(answers, (std::vector<DWORD>{0, GN_CONTEXTMENU}));
  EXPECT_EQ(childMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}));
  HandheldDriver::release(row.x, row.y);
  DestroyWindow(twice);
}

// The pen lifted while a loop run from inside the gesture's took the
// release: past the hold's time the gesture's loop sees only its timer, but
// the pen is up, so it was a tap.
TEST_F(GestureTest, APenLiftedWhileAnotherLoopRanIsATap) {
  ownLoopEnded = false;
  {
    Stylus lift([&] {
      PostMessageW(parent_, kOwnLoop, 0, 0);
      input::pen(input::Pen::Up, screen_);
      while (!ownLoopEnded || clock::timedWaiters() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      clock::advance(kTapAndHoldMs);
    });
    HandheldDriver::press(screen_.x, screen_.y);
  }
  EXPECT_EQ(answers, std::vector<DWORD>{0});
  EXPECT_EQ(childMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(GestureTest, ABadRecordIsRefused) {
  SHRGINFO info{12, child_, {1, 1}, SHRG_RETURNCMD};
  EXPECT_EQ(SHRecognizeGesture(&info), 0u);
  info.cbSize = sizeof info;
  info.hwndClient = nullptr;
  EXPECT_EQ(SHRecognizeGesture(&info), 0u);
  EXPECT_EQ(SHRecognizeGesture(nullptr), 0u);
}

}  // namespace
}  // namespace hdk::testing
