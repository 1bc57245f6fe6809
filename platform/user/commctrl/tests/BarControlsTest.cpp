// Trackbar, up-down with its buddy and progress bar, as their parent sees them.
#include "CommonControlFixture.h"

namespace hdk::testing {
namespace {

using BarControlsTest = CommonControlFixture;

TEST_F(BarControlsTest, TrackbarTellsEachMoveAndTheEndOfADrag) {
  HWND slider = make(TRACKBAR_CLASSW, TBS_HORZ, 10, 10, 112, 30, 2751);
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
  SendMessageW(slider, TBM_SETPOS, TRUE, 50);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 50);
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 100);
  SendMessageW(slider, TBM_SETPOS, TRUE, 140);  // kept in range
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 100);
  SendMessageW(slider, TBM_SETPOS, TRUE, 50);
  EXPECT_TRUE(scrolls.empty());  // setting is not moving

  // The channel runs from 11 to 101: the thumb of 50 is at 56. Drag it to 81.
  RECT r;
  GetWindowRect(slider, &r);
  HandheldDriver::drag(r.left + 56, r.top + 15, r.left + 81, r.top + 15);
  ASSERT_GE(scrolls.size(), 2u);
  EXPECT_EQ(scrolls.front().message, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(scrolls.front().from, slider);
  EXPECT_EQ(scrolls.front().code, TB_THUMBTRACK);
  EXPECT_EQ(scrolls[scrolls.size() - 2].code, TB_THUMBPOSITION);
  EXPECT_EQ(scrolls[scrolls.size() - 2].position, 78);
  EXPECT_EQ(scrolls.back().code, TB_ENDTRACK);
  EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 78);

  // Keys step by a line, and the key's release ends the move.
  scrolls.clear();
  SetFocus(slider);
  HandheldDriver::key(VK_LEFT);
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0].code, TB_LINEUP);
  EXPECT_EQ(scrolls[1].code, TB_ENDTRACK);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 77);
}

TEST_F(BarControlsTest, UpDownStepsItsBuddysNumberWithinTheRange) {
  HWND buddy = make(u"Edit", WS_BORDER, 10, 10, 60, 20, 2701);
  HWND spin = make(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 16, 20, 2702);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), buddy);
  // It stands at the buddy's right, the buddy narrowed to make room.
  RECT b, s;
  GetWindowRect(buddy, &b);
  GetWindowRect(spin, &s);
  EXPECT_EQ(b.right - b.left, 44);
  EXPECT_EQ(s.left, b.right);
  EXPECT_EQ(s.top, b.top);

  SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(99, 1));
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(99, 1));
  SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(98, 0));
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"98");
  commands.clear();

  RECT r;
  GetWindowRect(spin, &r);
  HandheldDriver::tap(r.left + 8, r.top + 3);  // up
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"99");
  HandheldDriver::advance(1000);
  HandheldDriver::tap(r.left + 8, r.top + 3);  // at the top already
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"99");
  auto deltas = notificationsWith(UDN_DELTAPOS);
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_EQ(deltas[0].item, 98);
  EXPECT_EQ(deltas[0].subItem, 1);
  ASSERT_GE(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0].message, static_cast<UINT>(WM_VSCROLL));
  EXPECT_EQ(scrolls[0].code, SB_THUMBPOSITION);
  EXPECT_EQ(scrolls[0].position, 99);
  EXPECT_EQ(scrolls[1].code, SB_ENDSCROLL);

  // The buddy's typed number is where the next step starts; text that is no
  // number is reported as an error.
  SetWindowTextW(buddy, u"5");
  HandheldDriver::advance(1000);
  HandheldDriver::tap(r.left + 8, r.bottom - 3);  // down
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"4");
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS, 0, 0), MAKELONG(4, 0));
  SetWindowTextW(buddy, u"x1");
  EXPECT_EQ(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 1);

  // An owner that refuses the step keeps the number.
  answers[UDN_DELTAPOS] = [](NMHDR*) -> LRESULT { return TRUE; };
  SetWindowTextW(buddy, u"50");
  HandheldDriver::advance(1000);
  HandheldDriver::tap(r.left + 8, r.top + 3);
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"50");
}

TEST_F(BarControlsTest, ArrowKeysInTheBuddyStepTheUpDown) {
  HWND buddy = make(u"Edit", WS_BORDER, 10, 10, 60, 20, 2701);
  HWND spin = make(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_WRAP, 0, 0, 16, 20, 2702);
  SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(3, 1));
  SendMessageW(spin, UDM_SETPOS, 0, 3);
  SetFocus(buddy);
  HandheldDriver::key(VK_UP);  // past the top: round to the bottom
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"1");
  HandheldDriver::key(VK_DOWN);
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"3");
  HandheldDriver::key(VK_END);  // other keys still reach the edit
  HandheldDriver::type(u"x");
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"3x");
  DestroyWindow(spin);
  HandheldDriver::key(VK_UP);  // no up-down any more
  EXPECT_EQ(HandheldDriver::textOf(buddy), u"3x");
}

TEST_F(BarControlsTest, ProgressBarKeepsItsPositionInRangeAndWrapsWhenStepping) {
  HWND bar = make(PROGRESS_CLASSW, PBS_SMOOTH, 10, 10, 100, 12);
  EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE32, 0, 50), MAKELONG(0, 100));  // the previous range
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 20, 0), 0);                     // the previous position
  EXPECT_EQ(SendMessageW(bar, PBM_DELTAPOS, 45, 0), 20);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 50);
  SendMessageW(bar, PBM_SETPOS, 45, 0);
  SendMessageW(bar, PBM_SETSTEP, 10, 0);
  SendMessageW(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 5);
  PBRANGE range{};
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 50);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 50);
  // The filled part is the highlight colour, the rest the button face.
  SendMessageW(bar, PBM_SETPOS, 25, 0);
  UpdateWindow(bar);
  HDC dc = GetDC(bar);
  EXPECT_EQ(GetPixel(dc, 20, 6), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetPixel(dc, 80, 6), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(bar, dc);
}

}  // namespace
}  // namespace hdk::testing
