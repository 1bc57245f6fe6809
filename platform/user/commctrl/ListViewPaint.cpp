// How the report list view draws its rows: check box, small image and the
// texts of every column, the chosen rows in the highlight colours (the owner
// draws them itself with LVS_OWNERDRAWFIXED), and the vertical scroll bar.
#include <algorithm>

#include "ListView.h"
#include "ScrollBarDrawing.h"
#include "hdk/GdiAccess.h"

namespace hdk::user::commctrl {
namespace {

// Rectangle fills with the selected brush and outlines with the selected pen. The old objects go
// back into the DC before the pen is deleted, as a pen must not be deleted while selected; the
// system brush is not ours to delete.
void drawCheckBox(HDC dc, const RECT& box, bool checked) {
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  if (checked) {
    // The same tick is drawn again one pixel lower to make the stroke thicker.
    for (int line = 0; line < 2; ++line) {
      POINT tick[] = {{box.left + 2, box.top + 5 + line}, {box.left + 4, box.top + 8 + line},
                      {box.left + 9, box.top + 2 + line}};
      Polyline(dc, tick, 3);
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
}

// The format is masked first because other flags can share the value with the justification bits.
// Whatever is neither right nor centred is drawn left.
UINT alignment(int format) {
  int justify = format & LVCFMT_JUSTIFYMASK;
  if (justify == LVCFMT_RIGHT) return DT_RIGHT;
  if (justify == LVCFMT_CENTER) return DT_CENTER;
  return DT_LEFT;
}

// Fills a DRAWITEMSTRUCT and sends it to the parent. SendMessageW returns only after the parent
// has handled it, so the structure can live on the stack. The row must exist, as its pointer is
// used untested.
void drawOwnerRow(HWND list, ListViewState& s, HDC dc, int row, const RECT& bounds, bool selected) {
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_LISTVIEW;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
  draw.itemID = static_cast<UINT>(row);
  draw.itemAction = ODA_DRAWENTIRE;
  const ListRow* r = s.model.row(row);
  draw.itemState = (selected ? ODS_SELECTED : 0) | ((r->state & LVIS_FOCUSED) && s.focused ? ODS_FOCUS : 0);
  draw.hwndItem = list;
  draw.hDC = dc;
  RECT body = bodyRect(list, s);
  // The owner gets at least the full body width, even where the columns end earlier.
  draw.rcItem = RECT{bounds.left, bounds.top, std::max(bounds.right, body.right), bounds.bottom};
  draw.itemData = static_cast<ULONG_PTR>(r->data);
  HWND parent = GetParent(list);
  if (parent) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

// Paints from back to front: selection band, check box or state image, icon, then the texts. The
// band must come first or it would cover the rest; paintList has already set a transparent text
// background.
void drawRow(HWND list, ListViewState& s, HDC dc, int row, bool selected, COLORREF text) {
  const ListRow* r = s.model.row(row);
  RECT label = rowPart(list, s, row, LVIR_LABEL);
  bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
  if (selected) {
    RECT band = fullRow ? rowPart(list, s, row, LVIR_BOUNDS) : label;
    int colour = s.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    FillRect(dc, &band, GetSysColorBrush(colour));
  }
  if (s.exStyle & LVS_EX_CHECKBOXES) {
    RECT box = checkBoxRect(list, s, row);
    // The state image number sits in bits 12 to 15 and counts from 1, with 0 for none: 0x2000
    // gives 2, the checked box. Image lists count from 0, hence the - 1 when drawing.
    int stateImage = static_cast<int>((r->state & LVIS_STATEIMAGEMASK) >> 12);
    if (s.stateImages && stateImage > 0) {
      // The owner's state images stand in for the check boxes.
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s.stateImages, &cx, &cy);
      ImageList_Draw(s.stateImages, stateImage - 1, dc, box.left, (box.top + box.bottom - cy) / 2, ILD_TRANSPARENT);
    } else {
      drawCheckBox(dc, box, stateImage == 2);
    }
  }
  if (s.smallImages && r->image >= 0) {
    RECT icon = rowPart(list, s, row, LVIR_ICON);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s.smallImages, &cx, &cy);
    ImageList_Draw(s.smallImages, r->image, dc, icon.left + 1, icon.top + (icon.bottom - icon.top - cy) / 2,
                   ILD_TRANSPARENT);
  }
  for (int c = 0; c < s.model.columnCount(); ++c) {
    RECT cell = c == 0 ? label : rowPart(list, s, row, LVIR_BOUNDS, c);
    // Highlight text goes only where the highlight band lies. A selection without focus has a
    // button-face band, so its text keeps the normal colour.
    bool highlighted = selected && s.focused && (c == 0 || fullRow);
    SetTextColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT inner{cell.left + 2, cell.top, cell.right - 2, cell.bottom};
    // Column 0 is left out because its image has already been drawn from the row's own image
    // field.
    const int subImage = c > 0 && (s.exStyle & LVS_EX_SUBITEMIMAGES) && s.smallImages ? imageOf(*r, c) : -1;
    if (subImage >= 0) {
      // The cell's picture at its left, its text after it.
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s.smallImages, &cx, &cy);
      ImageList_Draw(s.smallImages, subImage, dc, inner.left, cell.top + (cell.bottom - cell.top - cy) / 2,
                     ILD_TRANSPARENT);
      inner.left += cx + 2;
    }
    std::u16string value = cellText(list, s, row, c);
    DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &inner,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                  alignment(const_cast<ListViewModel&>(s.model).column(c)->format));
  }
}

}  // namespace

// Clears the background, draws the visible rows clipped to the body, then lifts that clip for the
// scroll bar and border, which lie outside it. The positions come from rowPart and bodyRect, so
// s.top must already be in range, as layout leaves it.
void paintList(HWND list, ListViewState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  controls::prepareColours(list, dc, s, WM_CTLCOLORLISTBOX);
  RECT client;
  GetClientRect(list, &client);
  // The column titles are the header's to draw: a paint of the whole list
  // (after a window over it went, a tap-and-hold) leaves them standing.
  RECT titles{};
  const bool headerShown = s.header && IsWindowVisible(s.header) && GetWindowRect(s.header, &titles);
  if (headerShown) {
    // The rectangle is converted from screen to list coordinates as two corner points.
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&titles), 2);
    ExcludeClipRect(dc, titles.left, titles.top, titles.right, titles.bottom);
  }
  HBRUSH background = s.background == CLR_DEFAULT ? GetSysColorBrush(COLOR_WINDOW) : CreateSolidBrush(s.background);
  FillRect(dc, &client, background);
  // Only the brush created here is deleted; the system colour brush is shared.
  if (s.background != CLR_DEFAULT) DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  RECT body = bodyRect(list, s);
  IntersectClipRect(dc, body.left, body.top, body.right, body.bottom);
  // Rows and columns scroll past the list's edges.
  hdk::gdi::allowTextOverrun(dc, true, true);
  bool showSelection = s.focused || (styleOf(list) & LVS_SHOWSELALWAYS);
  for (int row = s.top; row < s.model.rowCount(); ++row) {
    RECT bounds = rowPart(list, s, row, LVIR_BOUNDS);
    // Stops at the first row that starts below the body, so a partly visible last row is still
    // painted and the rows beyond cost nothing.
    if (bounds.top >= body.bottom) break;
    const ListRow* r = s.model.row(row);
    bool selected = showSelection && (r->state & (LVIS_SELECTED | LVIS_DROPHILITED));
    if (styleOf(list) & LVS_OWNERDRAWFIXED) {
      drawOwnerRow(list, s, dc, row, bounds, selected);
    } else {
      drawRow(list, s, dc, row, selected, text);
    }
    if (s.exStyle & LVS_EX_GRIDLINES) {
      // The grid line takes the row's last pixel line and is drawn after the row, so it stays
      // visible over a selection band.
      RECT line{body.left, bounds.bottom - 1, body.right, bounds.bottom};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  // Removing the body clip also drops the header's exclusion, so it has to be made again before
  // anything more is drawn.
  SelectClipRgn(dc, nullptr);
  if (headerShown) ExcludeClipRect(dc, titles.left, titles.top, titles.right, titles.bottom);
  RECT inner = innerRect(list);
  if (styleOf(list) & WS_VSCROLL) {
    drawVerticalScrollBar(list, dc, RECT{body.right, inner.top, inner.right, inner.bottom});
  }
  if (styleOf(list) & WS_BORDER) controls::drawFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  EndPaint(list, &ps);
}

}  // namespace hdk::user::commctrl
