// The progress bar: a filled share of its rectangle, from a range and a
// position, moved directly or in steps.
#include <algorithm>

#include "CommonControl.h"

namespace hdk::user::commctrl {
namespace {

// Position is kept between low and high by setPosition and by the range messages, which clamp it
// again. The step is stored as given and may be negative.
struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int position = 0;
  int step = 10;
};

int setPosition(HWND control, ProgressState& s, int value) {
  int before = s.position;
  // The upper bound is never below the lower one, as std::clamp requires; with a reversed range
  // the position stays at low. The old position is returned, as PBM_SETPOS and its relatives
  // answer with it.
  s.position = std::clamp(value, s.low, std::max(s.low, s.high));
  if (s.position != before) InvalidateRect(control, nullptr, TRUE);
  return before;
}

void paint(HWND control, const ProgressState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  controls::drawFrame(dc, client, GetSysColor(COLOR_BTNSHADOW));
  RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  // At least 1, so an empty range does not divide by zero.
  int span = std::max(1, s.high - s.low);
  RECT filled = inner;
  // A vertical bar grows upwards from the bottom, a horizontal one from the left: at 25 of 0 to
  // 100, an inner width of 200 is filled for 50 pixels.
  if (styleOf(control) & PBS_VERTICAL) {
    filled.top = inner.bottom - (inner.bottom - inner.top) * (s.position - s.low) / span;
  } else {
    filled.right = inner.left + (inner.right - inner.left) * (s.position - s.low) / span;
  }
  FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, ProgressState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint(control, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // Packed before the new range overwrites the old; each limit keeps only its low 16 bits in
      // this answer.
      LRESULT before = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
      if (message == PBM_SETRANGE) {
        s.low = LOWORD(lParam);
        s.high = HIWORD(lParam);
      } else {
        s.low = static_cast<int>(wParam);
        s.high = static_cast<int>(lParam);
      }
      s.position = std::clamp(s.position, s.low, std::max(s.low, s.high));
      InvalidateRect(control, nullptr, TRUE);
      return before;
    }
    case PBM_GETRANGE: {
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{s.low, s.high};
      // A nonzero wParam asks for the low limit, zero for the high one; the structure is optional.
      return wParam ? s.low : s.high;
    }
    case PBM_SETPOS:
      return setPosition(control, s, static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return setPosition(control, s, s.position + static_cast<int>(wParam));
    case PBM_GETPOS:
      return s.position;
    case PBM_SETSTEP: {
      int before = s.step;
      s.step = static_cast<int>(wParam);
      return before;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts again from the beginning.
      int next = s.position + s.step;
      // The overshoot carries over: in 0 to 100, 95 plus a step of 10 gives 105 and becomes 5. A
      // negative step wraps the other way, from 5 to 95. If a step exceeds the whole range,
      // setPosition still clamps the result.
      if (next > s.high) next = s.low + (next - s.high);
      if (next < s.low) next = s.high - (s.low - next);
      return setPosition(control, s, next);
    }
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT progressProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<ProgressState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::commctrl
