// The scroll bars of a window: range, page and position kept consistent, and
// the bar's style following whether there is anything to scroll.
#include "CommonControlFixture.h"
#include "win32/errors.h"

namespace hdk::testing {
namespace {

using ScrollBarTest = CommonControlFixture;

TEST_F(ScrollBarTest, PositionStaysInRangeAndTheBarShowsOnlyWhenNeeded) {
  HWND window = make(u"Static", 0, 0, 0, 100, 100);
  auto hasBar = [window] { return (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0; };
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 19, 5, 40, 0};
  EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, FALSE), 15);  // the last page starts at 15
  EXPECT_TRUE(hasBar());
  SCROLLINFO read{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &read));
  EXPECT_EQ(read.nMin, 0);
  EXPECT_EQ(read.nMax, 19);
  EXPECT_EQ(read.nPage, 5u);
  EXPECT_EQ(read.nPos, 15);
  EXPECT_EQ(SetScrollPos(window, SB_VERT, -3, FALSE), 15);  // the previous position
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

  // Everything fits on one page: the bar goes, unless asked to stay.
  SCROLLINFO fits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 3, 5, 0, 0};
  SetScrollInfo(window, SB_VERT, &fits, FALSE);
  EXPECT_FALSE(hasBar());
  fits.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(window, SB_VERT, &fits, FALSE);
  EXPECT_TRUE(hasBar());
  int low = -1, high = -1;
  EXPECT_TRUE(GetScrollRange(window, SB_VERT, &low, &high));
  EXPECT_EQ(high, 3);

  // A bar the window cannot have, or no window at all.
  EXPECT_FALSE(GetScrollInfo(window, SB_CTL, &read));
  EXPECT_FALSE(GetScrollInfo(nullptr, SB_VERT, &read));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace hdk::testing
