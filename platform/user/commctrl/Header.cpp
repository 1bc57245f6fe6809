// The header control above a report list: one button per column, and the
// dividers between them that a pen drags to change a column's width. The
// parent may refuse a drag (HDN_BEGINTRACK answered TRUE).
#include <algorithm>
#include <vector>

#include "CommonControl.h"

namespace hdk::user::commctrl {
namespace {

constexpr int kDividerReach = 4;  // pixels either side of a divider that grab it

struct HeaderItem {
  std::u16string text;
  int width = 0;
  int format = HDF_LEFT | HDF_STRING;
  LPARAM data = 0;
};

// Tracking and pressed describe one gesture with the pen down and are both -1 between gestures.
// The start values have meaning only while tracking is set.
struct HeaderState : ControlState {
  std::vector<HeaderItem> items;
  int tracking = -1;  // the item whose right divider is being dragged
  int trackStartX = 0;
  int trackStartWidth = 0;
  int pressed = -1;  // the item pressed as a button
};

bool valid(const HeaderState& s, int index) { return index >= 0 && index < static_cast<int>(s.items.size()); }

// Positions are not stored but summed from the widths, so a change of one width moves every later
// column by itself. The index may equal the item count, which gives the total width.
int leftOf(const HeaderState& s, int index) {
  int x = 0;
  for (int i = 0; i < index; ++i) x += s.items[static_cast<size_t>(i)].width;
  return x;
}

RECT itemRect(HWND control, const HeaderState& s, int index) {
  RECT client;
  GetClientRect(control, &client);
  int left = leftOf(s, index);
  return RECT{left, 0, left + s.items[static_cast<size_t>(index)].width, client.bottom};
}

// The item whose right divider is at x, or -1.
int dividerAt(const HeaderState& s, int x) {
  int right = 0;
  int found = -1;
  for (size_t i = 0; i < s.items.size(); ++i) {
    right += s.items[i].width;
    // The last match wins, so a column shrunk to nothing can be pulled open again: with widths 50
    // and 0 both dividers lie at 50, and a press from 46 to 54 takes the second.
    if (x >= right - kDividerReach && x <= right + kDividerReach) found = static_cast<int>(i);
  }
  return found;
}

int itemAt(const HeaderState& s, int x) {
  int left = 0;
  for (size_t i = 0; i < s.items.size(); ++i) {
    // The right edge belongs to the next item, and an item of zero width is never hit.
    if (x >= left && x < left + s.items[i].width) return static_cast<int>(i);
    left += s.items[i].width;
  }
  return -1;
}

LRESULT notifyItem(HWND control, UINT code, int index, HDITEMW* item) {
  NMHEADERW record{};
  record.iItem = index;
  record.pitem = item;
  return sendNotify(control, code, record);
}

// Fills just the fields the caller's mask asks for. Text goes into the caller's own buffer, cut to
// leave room for the terminator: "Column" with room for 4 becomes "Col".
void copyOut(const HeaderItem& from, HDITEMW& to) {
  if (to.mask & HDI_WIDTH) to.cxy = from.width;
  if (to.mask & HDI_FORMAT) to.fmt = from.format;
  if (to.mask & HDI_LPARAM) to.lParam = from.data;
  if ((to.mask & HDI_TEXT) && to.pszText && to.cchTextMax > 0) {
    size_t n = std::min(from.text.size(), static_cast<size_t>(to.cchTextMax - 1));
    std::copy_n(from.text.begin(), n, to.pszText);
    to.pszText[n] = 0;
  }
}

// Fields outside the mask keep their values, so a caller can set the width without losing the
// text. Negative widths become 0, and a null text clears the label.
void copyIn(const HDITEMW& from, HeaderItem& to) {
  if (from.mask & HDI_WIDTH) to.width = std::max(0, from.cxy);
  if (from.mask & HDI_FORMAT) to.format = from.fmt;
  if (from.mask & HDI_LPARAM) to.data = from.lParam;
  if (from.mask & HDI_TEXT) to.text = from.pszText ? from.pszText : u"";
}

void setWidth(HWND control, HeaderState& s, int index, int width) {
  s.items[static_cast<size_t>(index)].width = std::max(0, width);
  HDITEMW changed{};
  changed.mask = HDI_WIDTH;
  // The parent is told the width as stored after clamping, not as requested. The index must be
  // valid; nothing here checks it.
  changed.cxy = s.items[static_cast<size_t>(index)].width;
  InvalidateRect(control, nullptr, TRUE);
  notifyItem(control, HDN_ITEMCHANGEDW, index, &changed);
}

void paint(HWND control, const HeaderState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  // The button colours below are set after this call, so they replace any text colour it leaves in
  // the context.
  controls::prepareColours(control, dc, s, WM_CTLCOLORBTN);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < s.items.size(); ++i) {
    RECT r = itemRect(control, s, static_cast<int>(i));
    if (r.right <= r.left) continue;
    // The raised look: light top-left, shadow right and bottom.
    RECT right{r.right - 1, r.top, r.right, r.bottom};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNSHADOW));
    // The label stays 4 pixels clear of the sides and above the shadow line at the bottom.
    RECT label{r.left + 4, r.top, r.right - 4, r.bottom - 1};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    int justify = s.items[i].format & HDF_JUSTIFYMASK;
    if (justify == HDF_RIGHT) format |= DT_RIGHT;
    if (justify == HDF_CENTER) format |= DT_CENTER;
    DrawTextW(dc, s.items[i].text.c_str(), static_cast<int>(s.items[i].text.size()), &label, format);
  }
  EndPaint(control, &ps);
}

LRESULT handle(HWND control, HeaderState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; controls::fontMessage(control, s, message, wParam, result)) return result;
  int x = GET_X_LPARAM(lParam);
  switch (message) {
    case WM_PAINT:
      paint(control, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case HDM_GETITEMCOUNT:
      return static_cast<LRESULT>(s.items.size());
    case HDM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const HDITEMW*>(lParam);
      auto index = static_cast<int>(wParam);
      if (!item || index < 0) return -1;
      // An index past the end appends, and the returned index tells the caller where the item
      // really went.
      index = std::min(index, static_cast<int>(s.items.size()));
      HeaderItem added;
      copyIn(*item, added);
      s.items.insert(s.items.begin() + index, added);
      InvalidateRect(control, nullptr, TRUE);
      return index;
    }
    case HDM_DELETEITEM: {
      auto index = static_cast<int>(wParam);
      if (!valid(s, index)) return FALSE;
      s.items.erase(s.items.begin() + index);
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMW: {
      auto* item = reinterpret_cast<HDITEMW*>(lParam);
      auto index = static_cast<int>(wParam);
      if (!item || !valid(s, index)) return FALSE;
      copyOut(s.items[static_cast<size_t>(index)], *item);
      return TRUE;
    }
    case HDM_SETITEMW: {
      const auto* item = reinterpret_cast<const HDITEMW*>(lParam);
      auto index = static_cast<int>(wParam);
      if (!item || !valid(s, index)) return FALSE;
      copyIn(*item, s.items[static_cast<size_t>(index)]);
      InvalidateRect(control, nullptr, TRUE);
      // The notification takes a pointer that can be written through, so the parent gets a copy
      // and the caller's const structure stays as it was.
      HDITEMW changed = *item;
      notifyItem(control, HDN_ITEMCHANGEDW, index, &changed);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      auto index = static_cast<int>(wParam);
      if (!rect || !valid(s, index)) return FALSE;
      *rect = itemRect(control, s, index);
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      // Dividers are tried before items, so a press near a column's edge starts a drag rather than
      // a click.
      int divider = dividerAt(s, x);
      if (divider >= 0) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = s.items[static_cast<size_t>(divider)].width;
        // Any non-zero answer refuses the drag, before tracking or the mouse capture has been set.
        if (notifyItem(control, HDN_BEGINTRACKW, divider, &item)) return 0;  // refused
        s.tracking = divider;
        s.trackStartX = x;
        s.trackStartWidth = s.items[static_cast<size_t>(divider)].width;
        SetCapture(control);
        return 0;
      }
      s.pressed = itemAt(s, x);
      if (s.pressed >= 0) SetCapture(control);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.tracking >= 0 && GetCapture() == control) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        // The width is worked out from where the drag began, so no error builds up over many
        // moves. From width 80 pressed at 100, a move to 60 gives 40, and a move to 10 is held at
        // 0. The stored width does not change until release.
        item.cxy = std::max(0, s.trackStartWidth + x - s.trackStartX);
        notifyItem(control, HDN_TRACKW, s.tracking, &item);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != control) return 0;
      // Both are copied first because ReleaseCapture sends WM_CAPTURECHANGED at once, and its
      // handler sets them to -1.
      int tracking = s.tracking, pressed = s.pressed;
      s.tracking = s.pressed = -1;
      ReleaseCapture();
      if (tracking >= 0) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = std::max(0, s.trackStartWidth + x - s.trackStartX);
        notifyItem(control, HDN_ENDTRACKW, tracking, &item);
        // The width is read after the parent has seen HDN_ENDTRACK, so a parent that writes
        // another one into the item decides the final size.
        setWidth(control, s, tracking, item.cxy);
      } else if (pressed >= 0 && pressed == itemAt(s, x) && (styleOf(control) & HDS_BUTTONS)) {
        // A click needs the release over the item that was pressed; sliding off before release
        // cancels it.
        notifyItem(control, HDN_ITEMCLICKW, pressed, nullptr);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // When another window takes the capture, the drag is dropped and the column keeps its old
      // width.
      s.tracking = s.pressed = -1;
      return 0;
    case WM_LBUTTONDBLCLK: {
      int divider = dividerAt(s, x);
      if (divider >= 0) notifyItem(control, HDN_DIVIDERDBLCLICKW, divider, nullptr);
      return 0;
    }
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT headerProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<HeaderState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::commctrl
