// Where the report list view's header, rows, cells and scroll bar stand.
#include <algorithm>

#include "ListView.h"

namespace hdk::user::commctrl {

// One text line plus 6 pixels, or 0 under LVS_NOCOLUMNHEADER, so bodyRect and layout can use the
// result without testing that style themselves.
int headerHeight(HWND list, const ListViewState& s) {
  if (styleOf(list) & LVS_NOCOLUMNHEADER) return 0;
  return lineHeightOf(list, s.font) + 6;
}

// The tallest of text, check box and small image decides: a 13-pixel text line gives 15, but a
// 16-pixel image raises the row to 17. Under LVS_OWNERDRAWFIXED a positive measured height
// replaces all of this. The result is at least 1 because rowsPerPage divides by it.
int rowHeight(HWND list, const ListViewState& s) {
  if ((styleOf(list) & LVS_OWNERDRAWFIXED) && s.measuredRowHeight > 0) return s.measuredRowHeight;
  int height = lineHeightOf(list, s.font) + 2;
  if (s.exStyle & LVS_EX_CHECKBOXES) height = std::max(height, kCheckBoxSize + 2);
  if (s.smallImages) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s.smallImages, &cx, &cy);
    height = std::max(height, cy + 1);
  }
  return std::max(height, 1);
}

RECT innerRect(HWND list) {
  RECT client;
  GetClientRect(list, &client);
  if (styleOf(list) & WS_BORDER) {
    client.left += 1;
    client.top += 1;
    client.right = std::max(client.left, client.right - 1);
    client.bottom = std::max(client.top, client.bottom - 1);
  }
  return client;
}

RECT bodyRect(HWND list, const ListViewState& s) {
  RECT client = innerRect(list);
  client.top += headerHeight(list, s);
  // The width depends on the style bit that SetScrollInfo turns on and off, so a rectangle taken
  // before that call can be out of date after it.
  if (styleOf(list) & WS_VSCROLL) client.right -= GetSystemMetrics(SM_CXVSCROLL);
  client.bottom = std::max(client.bottom, client.top);
  client.right = std::max(client.right, client.left);
  return client;
}

// Counts whole rows only: a body of 100 pixels with 17-pixel rows gives 5, though a part of a
// sixth is still painted. It can be 0, which layout raises to 1.
int rowsPerPage(HWND list, const ListViewState& s) {
  RECT body = bodyRect(list, s);
  return (body.bottom - body.top) / rowHeight(list, s);
}

// Adds the widths of the columns before this one. A number past the end gives the full width,
// which columnsWidth relies on.
int columnLeft(const ListViewState& s, int column) {
  int x = 0;
  for (int c = 0; c < column && c < s.model.columnCount(); ++c) {
    x += const_cast<ListViewModel&>(s.model).column(c)->width;
  }
  return x;
}

int columnsWidth(const ListViewState& s) { return columnLeft(s, s.model.columnCount()); }

RECT checkBoxRect(HWND list, const ListViewState& s, int row) {
  RECT bounds = rowPart(list, s, row, LVIR_BOUNDS);
  if (!(s.exStyle & LVS_EX_CHECKBOXES)) return RECT{bounds.left, bounds.top, bounds.left, bounds.bottom};
  int top = bounds.top + (bounds.bottom - bounds.top - kCheckBoxSize) / 2;
  return RECT{bounds.left + 2, top, bounds.left + 2 + kCheckBoxSize, top + kCheckBoxSize};
}

RECT rowPart(HWND list, const ListViewState& s, int row, int part, int subItem) {
  RECT body = bodyRect(list, s);
  int height = rowHeight(list, s);
  // Rows are placed relative to the first visible one: with the body at 20, a height of 17 and
  // s.top 3, row 5 starts at 20 + 2 * 17 = 54. Rows above s.top land above the body.
  int top = body.top + (row - s.top) * height;
  RECT bounds{body.left, top, body.left + columnsWidth(s), top + height};
  // A sub-item above 0 is answered with its whole cell, whatever part was asked for.
  if (subItem > 0) {
    int left = body.left + columnLeft(s, subItem);
    const ListColumn* c = const_cast<ListViewModel&>(s.model).column(subItem);
    return RECT{left, top, left + (c ? c->width : 0), top + height};
  }
  if (part == LVIR_BOUNDS) return bounds;
  int x = bounds.left + ((s.exStyle & LVS_EX_CHECKBOXES) ? kCheckBoxSize + 4 : 0);
  int iconWidth = 0;
  if (s.smallImages) {
    int cy = 0;
    ImageList_GetIconSize(s.smallImages, &iconWidth, &cy);
    iconWidth += 2;
  }
  if (part == LVIR_ICON) return RECT{x, top, x + iconWidth, top + height};
  const ListColumn* first = const_cast<ListViewModel&>(s.model).column(0);
  int right = bounds.left + (first ? first->width : 0);
  // A first column narrower than its check box and icon gives an empty label, not an inverted one.
  return RECT{x + iconWidth, top, std::max(x + iconWidth, right), top + height};
}

void layout(HWND list, ListViewState& s) {
  int page = std::max(1, rowsPerPage(list, s));
  int count = s.model.rowCount();
  // The last page stays full: with 20 rows and a page of 6, top goes no further than 14.
  s.top = std::clamp(s.top, 0, std::max(0, count - page));
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1),
                  static_cast<UINT>(page), s.top, 0};
  SetScrollInfo(list, SB_VERT, &info, TRUE);
  // The bar's coming or going changes how many rows fit.
  page = std::max(1, rowsPerPage(list, s));
  s.top = std::clamp(s.top, 0, std::max(0, count - page));
  if (s.header) {
    RECT inner = innerRect(list);
    MoveWindow(s.header, inner.left, inner.top, inner.right - inner.left, headerHeight(list, s), TRUE);
  }
}

}  // namespace hdk::user::commctrl
