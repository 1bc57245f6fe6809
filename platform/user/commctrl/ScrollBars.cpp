// The scroll bars of windows: their range, page and position, and the
// WS_VSCROLL and WS_HSCROLL styles that say whether they are shown.
#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "ScrollBarDrawing.h"
#include "win32/errors.h"

namespace {

// SB_HORZ is 0 and SB_VERT is 1, so the bar constant serves directly as the array index. A new
// entry is all zeros: range 0 to 0 and no page.
struct Bars {
  std::array<SCROLLINFO, 2> bars{};  // SB_HORZ, SB_VERT
};

std::mutex barsMutex;
std::map<HWND, Bars>& allBars() {
  // Allocated once and never destroyed, so calls made during process exit still find the map.
  // Access to it needs barsMutex.
  static auto* bars = new std::map<HWND, Bars>;
  return *bars;
}

bool validBar(HWND window, int bar) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// The last position leaves a full page in view: range 0 to 19 with a page of 6 ends at 19 - 6 + 1
// = 14. A page of 0 counts as 1, and a page that covers the range leaves only nMin.
int clampedPosition(const SCROLLINFO& info, int position) {
  int last = info.nMax - std::max(static_cast<int>(info.nPage), 1) + 1;
  return std::clamp(position, info.nMin, std::max(info.nMin, last));
}

}  // namespace

// Changes only the fields named in the mask, in the order range, page, position, since each is
// limited by the ones before it. The position is clamped even when only the range or page changed.
// Returns the position actually stored.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info || !validBar(window, bar)) return 0;
  SCROLLINFO current;
  {
    std::lock_guard lock(barsMutex);
    SCROLLINFO& stored = allBars()[window].bars[static_cast<size_t>(bar)];
    if (info->fMask & SIF_RANGE) {
      stored.nMin = info->nMin;
      stored.nMax = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
      // A page is at most the whole range: 50 on a range of 0 to 9 becomes 10.
      stored.nPage = std::min(info->nPage, static_cast<UINT>(stored.nMax - stored.nMin + 1));
    }
    if (info->fMask & SIF_POS) stored.nPos = info->nPos;
    stored.nPos = clampedPosition(stored, stored.nPos);
    // Copied so that the style change and repaint below run without the lock. They can lead to
    // window procedures that call back into these functions, and the mutex cannot be locked twice
    // by one thread.
    current = stored;
  }
  // A bar shows while its range is more than one page.
  bool needed = current.nPage > 0 ? current.nMax - current.nMin + 1 > static_cast<int>(current.nPage)
                                  : current.nMax > current.nMin;
  DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  // SIF_DISABLENOSCROLL keeps the bar shown even when everything fits. The style is written only
  // if it differs.
  DWORD wanted = needed || (info->fMask & SIF_DISABLENOSCROLL) ? style | flag : style & ~flag;
  if (wanted != style) SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(wanted));
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return current.nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (!info || !validBar(window, bar)) return FALSE;
  std::lock_guard lock(barsMutex);
  // A window not seen before gets a zeroed entry here, so the call still succeeds.
  const SCROLLINFO& stored = allBars()[window].bars[static_cast<size_t>(bar)];
  if (info->fMask & SIF_RANGE) {
    info->nMin = stored.nMin;
    info->nMax = stored.nMax;
  }
  if (info->fMask & SIF_PAGE) info->nPage = stored.nPage;
  if (info->fMask & SIF_POS) info->nPos = stored.nPos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = stored.nPos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  SCROLLINFO before{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // Read first because the result is the previous position, whereas SetScrollInfo returns the new
  // one.
  if (!GetScrollInfo(window, bar, &before)) return 0;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return before.nPos;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  // Tested here as well because a 0 from SetScrollInfo may be a valid position and cannot signal
  // failure.
  if (!validBar(window, bar)) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(window, bar, &info)) return FALSE;
  if (minimum) *minimum = info.nMin;
  if (maximum) *maximum = info.nMax;
  return TRUE;
}

namespace hdk::user::commctrl {
namespace {

struct Thumb {
  int top;
  int bottom;
};

// Turns page and position into the thumb's extent between the two square arrows. A strip 16 wide
// and 132 high has a track of 100; with range 0 to 19, page 6 and position 7, the length is 30 and
// the top lies 16 + 70 * 7 / 14 = 51 below the strip's top. At the last position, 14, the thumb
// ends exactly at the lower arrow.
Thumb thumbOf(HWND window, const RECT& strip) {
  int arrow = strip.right - strip.left;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, SB_VERT, &info);
  int track = std::max(0, static_cast<int>(strip.bottom - strip.top) - 2 * arrow);
  int range = std::max(1, info.nMax - info.nMin + 1);
  int page = std::max(1, static_cast<int>(info.nPage));
  // The thumb is at least 8 pixels long unless the track is shorter, which also keeps the clamp's
  // bounds in order.
  int length = std::clamp(track * page / range, std::min(track, 8), track);
  int travel = std::max(1, range - page);
  int top = strip.top + arrow + (track - length) * (info.nPos - info.nMin) / travel;
  return Thumb{top, top + length};
}

void drawArrow(HDC dc, const RECT& box, bool up) {
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  controls::drawFrame(dc, box, GetSysColor(COLOR_BTNSHADOW));
  HBRUSH mark = GetSysColorBrush(COLOR_BTNTEXT);
  int cx = (box.left + box.right) / 2;
  int cy = (box.top + box.bottom) / 2;
  // Three lines of 1, 3 and 5 pixels form the triangle, starting at its tip and running down for
  // the up arrow, up for the down arrow.
  for (int i = 0; i < 3; ++i) {
    int y = up ? cy - 1 + i : cy + 1 - i;
    RECT line{cx - i, y, cx + i + 1, y + 1};
    FillRect(dc, &line, mark);
  }
}

}  // namespace

void drawVerticalScrollBar(HWND window, HDC dc, const RECT& strip) {
  int arrow = strip.right - strip.left;
  FillRect(dc, &strip, GetSysColorBrush(COLOR_SCROLLBAR));
  drawArrow(dc, RECT{strip.left, strip.top, strip.right, strip.top + arrow}, true);
  drawArrow(dc, RECT{strip.left, strip.bottom - arrow, strip.right, strip.bottom}, false);
  Thumb thumb = thumbOf(window, strip);
  RECT box{strip.left, thumb.top, strip.right, thumb.bottom};
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  controls::drawFrame(dc, box, GetSysColor(COLOR_BTNSHADOW));
}

// Uses the same thumbOf as the drawing, so a tap matches what is on screen. The arrows are tested
// first and only the height counts; the caller has to make sure that the point lies in the strip.
int verticalScrollCode(HWND window, const RECT& strip, POINT point) {
  int arrow = strip.right - strip.left;
  if (point.y < strip.top + arrow) return SB_LINEUP;
  if (point.y >= strip.bottom - arrow) return SB_LINEDOWN;
  Thumb thumb = thumbOf(window, strip);
  if (point.y < thumb.top) return SB_PAGEUP;
  if (point.y >= thumb.bottom) return SB_PAGEDOWN;
  return SB_THUMBPOSITION;
}

}  // namespace hdk::user::commctrl
