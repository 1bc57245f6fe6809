// The trackbar (slider): a thumb on a channel between a range's ends. Each
// move by pen or key tells the parent with WM_HSCROLL (WM_VSCROLL when
// vertical) and the scroll code; the end of a drag or key press sends
// TB_ENDTRACK.
#include <algorithm>

#include "CommonControl.h"

namespace hdk::user::commctrl {
namespace {

constexpr int kThumbWidth = 10;
constexpr int kMargin = 6;

// The range messages keep minimum <= maximum and position between the two. std::clamp needs that
// order, and pixelOf counts on it to place the thumb inside the channel.
struct TrackbarState : ControlState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int page = 20;
  int line = 1;
  bool dragging = false;
  bool focused = false;
};

bool vertical(HWND control) { return styleOf(control) & TBS_VERT; }

// The channel's length in pixels and where it starts, along the bar.
void channel(HWND control, int& start, int& length) {
  RECT client;
  GetClientRect(control, &client);
  int extent = vertical(control) ? client.bottom - client.top : client.right - client.left;
  // Half a thumb on top of the margin leaves room for a thumb centred on either end. A bar 112
  // pixels long gets start 11 and length 90, so the channel runs from 11 to 101.
  start = kMargin + kThumbWidth / 2;
  // At least 1, because positionAt divides by the length even when the bar is too small to hold a
  // channel.
  length = std::max(1, extent - 2 * start);
}

// Turns a client coordinate into the nearest position; adding half the length before the division
// rounds. With the range 0 to 100 and a channel of 90 from 11, pixel 81 gives (70 * 100 + 45) / 90
// = 78. The clamp takes in a pen dragged past either end.
int positionAt(HWND control, const TrackbarState& s, int along) {
  int start = 0, length = 0;
  channel(control, start, length);
  int span = s.maximum - s.minimum;
  int value = s.minimum + ((along - start) * span + length / 2) / length;
  return std::clamp(value, s.minimum, s.maximum);
}

int pixelOf(HWND control, const TrackbarState& s, int value) {
  int start = 0, length = 0;
  channel(control, start, length);
  // An empty range would divide by zero; with a span of 1 the thumb sits at the channel's start.
  int span = std::max(1, s.maximum - s.minimum);
  return start + (value - s.minimum) * length / span;
}

void tellParent(HWND control, int code, int position) {
  HWND parent = GetParent(control);
  if (!parent) return;
  UINT message = vertical(control) ? WM_VSCROLL : WM_HSCROLL;
  SendMessageW(parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(control));
}

// Stores the position before telling the parent, so a TBM_GETPOS sent from its scroll handler
// reads the new value. The parent is told even when the clamp leaves the position as it was, such
// as an arrow key at the end of the range. Only the two thumb codes carry the position; with the
// others the parent has to ask.
void moveTo(HWND control, TrackbarState& s, int value, int code) {
  value = std::clamp(value, s.minimum, s.maximum);
  if (value != s.position) {
    s.position = value;
    InvalidateRect(control, nullptr, TRUE);
  }
  tellParent(control, code, code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? s.position : 0);
}

void paint(HWND control, const TrackbarState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  HBRUSH background = controls::prepareColours(control, dc, s, WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, background);
  int start = 0, length = 0;
  channel(control, start, length);
  int at = pixelOf(control, s, s.position);
  bool v = vertical(control);
  int middle = v ? (client.left + client.right) / 2 : (client.top + client.bottom) / 2;
  RECT groove = v ? RECT{middle - 2, start, middle + 2, start + length} : RECT{start, middle - 2, start + length, middle + 2};
  FillRect(dc, &groove, GetSysColorBrush(COLOR_WINDOW));
  controls::drawFrame(dc, groove, GetSysColor(COLOR_BTNSHADOW));
  int reach = (v ? client.right - client.left : client.bottom - client.top) / 2 - 3;
  RECT thumb = v ? RECT{middle - reach, at - kThumbWidth / 2, middle + reach, at + kThumbWidth / 2}
                 : RECT{at - kThumbWidth / 2, middle - reach, at + kThumbWidth / 2, middle + reach};
  FillRect(dc, &thumb, GetSysColorBrush(s.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  controls::drawFrame(dc, thumb, GetSysColor(COLOR_WINDOWFRAME));
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, TrackbarState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; controls::fontMessage(control, s, message, wParam, result)) return result;
  // Means something only for the mouse messages. The macros keep the sign, which matters during
  // capture, when the pen can be left of or above the control.
  int along = vertical(control) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  switch (message) {
    case WM_PAINT:
      paint(control, s);
      return 0;
    case WM_ERASEBKGND:
      // paint fills the whole client area itself, so erasing first would only flicker.
      return 1;
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys to move the focus between its controls.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = message == WM_SETFOCUS;
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case TBM_GETPOS:
      return s.position;
    case TBM_GETRANGEMIN:
      return s.minimum;
    case TBM_GETRANGEMAX:
      return s.maximum;
    case TBM_SETPOS:
      s.position = std::clamp(static_cast<int>(lParam), s.minimum, s.maximum);
      if (wParam) InvalidateRect(control, nullptr, TRUE);
      return 0;
    case TBM_SETRANGE:
      // Each word is read as signed, so ranges below zero work. A maximum under the minimum is
      // raised to it, which gives an empty range and not a reversed one.
      s.minimum = static_cast<short>(LOWORD(lParam));
      s.maximum = std::max(s.minimum, static_cast<int>(static_cast<short>(HIWORD(lParam))));
      s.position = std::clamp(s.position, s.minimum, s.maximum);
      if (wParam) InvalidateRect(control, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
      s.minimum = std::min(static_cast<int>(lParam), s.maximum);
      s.position = std::clamp(s.position, s.minimum, s.maximum);
      if (wParam) InvalidateRect(control, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMAX:
      s.maximum = std::max(static_cast<int>(lParam), s.minimum);
      s.position = std::clamp(s.position, s.minimum, s.maximum);
      if (wParam) InvalidateRect(control, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      int before = s.page;
      s.page = static_cast<int>(lParam);
      return before;
    }
    case TBM_GETPAGESIZE:
      return s.page;
    case TBM_SETLINESIZE: {
      int before = s.line;
      s.line = static_cast<int>(lParam);
      return before;
    }
    case TBM_GETLINESIZE:
      return s.line;
    case TBM_SETTICFREQ:
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // quick taps step again
      SetFocus(control);
      int thumb = pixelOf(control, s, s.position);
      if (std::abs(along - thumb) <= kThumbWidth / 2) {
        s.dragging = true;
        SetCapture(control);
        return 0;
      }
      // A tap beside the thumb moves it a page that way.
      moveTo(control, s, along < thumb ? s.position - s.page : s.position + s.page,
             along < thumb ? TB_PAGEUP : TB_PAGEDOWN);
      // No drag begins here, so WM_LBUTTONUP will send nothing and the end is told at once.
      tellParent(control, TB_ENDTRACK, 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging && GetCapture() == control) moveTo(control, s, positionAt(control, s, along), TB_THUMBTRACK);
      return 0;
    case WM_LBUTTONUP:
      if (s.dragging && GetCapture() == control) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this same control. The
        // release point is then applied as a last move, so the parent sees TB_THUMBPOSITION
        // followed by TB_ENDTRACK.
        s.dragging = false;
        ReleaseCapture();
        moveTo(control, s, positionAt(control, s, along), TB_THUMBPOSITION);
        tellParent(control, TB_ENDTRACK, 0);
      }
      return 0;
    case WM_CAPTURECHANGED:
      s.dragging = false;
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        // Left and up both lower the position, since pixelOf puts the minimum at the left or top
        // end.
        case VK_LEFT:
        case VK_UP: moveTo(control, s, s.position - s.line, TB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: moveTo(control, s, s.position + s.line, TB_LINEDOWN); break;
        case VK_PRIOR: moveTo(control, s, s.position - s.page, TB_PAGEUP); break;
        case VK_NEXT: moveTo(control, s, s.position + s.page, TB_PAGEDOWN); break;
        case VK_HOME: moveTo(control, s, s.minimum, TB_TOP); break;
        case VK_END: moveTo(control, s, s.maximum, TB_BOTTOM); break;
        default: return 0;
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
          wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END) {
        tellParent(control, TB_ENDTRACK, 0);
      }
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT trackbarProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<TrackbarState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::commctrl
