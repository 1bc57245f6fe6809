// The report list view: its messages, the notifications it sends its parent
// and what pen and keys do to it.
#include <algorithm>

#include "ListView.h"
#include "ScrollBarDrawing.h"
#include "hdk/Text.h"

namespace hdk::user::commctrl {
namespace {

// listViewProcedure finds the list's ListViewState and hands it with the message to handle, whose
// switch calls the functions above it. Changes of row state asked for by message, pen or key meet
// in changeState, so the owner gets the same notifications whichever way they come. Notifications
// are sent synchronously and the owner may insert, delete or sort rows while answering, which is
// why changeState looks its row up again and why selectionMark, editing and endingRow are moved
// along with the rows. Inserting and deleting rows call layout and then InvalidateRect, and the
// drawing waits for WM_PAINT.
constexpr UINT kCheckedImage = INDEXTOSTATEIMAGEMASK(2);
constexpr UINT kUncheckedImage = INDEXTOSTATEIMAGEMASK(1);

bool checkBoxes(const ListViewState& s) { return (s.exStyle & LVS_EX_CHECKBOXES) != 0; }

// The return value is the owner's answer. changeState reads a nonzero one as a refusal, deleteAll
// as a wish to hear nothing about single rows, and the other callers drop it.
LRESULT notifyRow(HWND list, UINT code, int row, int subItem, UINT oldState, UINT newState, UINT changed,
                  LPARAM data, POINT at = {}) {
  NMLISTVIEW record{};
  record.iItem = row;
  record.iSubItem = subItem;
  record.uOldState = oldState;
  record.uNewState = newState;
  record.uChanged = changed;
  record.lParam = data;
  record.ptAction = at;
  return sendNotify(list, code, record);
}

// One row's state bits within `mask` become `bits`: LVN_ITEMCHANGING may
// refuse, LVN_ITEMCHANGED follows. One selection only with LVS_SINGLESEL,
// one focused row always.
bool changeState(HWND list, ListViewState& s, int row, UINT bits, UINT mask) {
  ListRow* r = s.model.row(row);
  if (!r) return false;
  UINT oldState = r->state;
  // Bits outside `mask` stay as they were. A row that is checked and selected (0x2002), with bits
  // 0 and mask 0x0002, becomes 0x2000: the selection goes and the check stays.
  UINT newState = (oldState & ~mask) | (bits & mask);
  // A change that alters nothing succeeds without any notification.
  if (newState == oldState) return true;
  if (notifyRow(list, LVN_ITEMCHANGING, row, 0, oldState, newState, LVIF_STATE, r->data)) return false;
  UINT gained = newState & ~oldState;
  if (gained & LVIS_FOCUSED) {
    // The row that had the focus loses it through its own changeState call, so the owner is told
    // of that loss too. The nested call only clears a bit and gains none, so it goes no deeper.
    for (int other = s.model.next(-1, LVNI_FOCUSED); other >= 0; other = s.model.next(other, LVNI_FOCUSED)) {
      if (other != row) changeState(list, s, other, 0, LVIS_FOCUSED);
    }
  }
  // Without LVS_SINGLESEL the other selected rows stay selected here; choose clears them itself
  // for a tap or an arrow key.
  if ((gained & LVIS_SELECTED) && (styleOf(list) & LVS_SINGLESEL)) {
    for (int other = s.model.next(-1, LVNI_SELECTED); other >= 0; other = s.model.next(other, LVNI_SELECTED)) {
      if (other != row) changeState(list, s, other, 0, LVIS_SELECTED);
    }
  }
  r = s.model.row(row);  // the owner may have changed the list meanwhile
  if (!r) return false;
  r->state = newState;
  // The mark moves only to a row that newly gains the selection. Deselecting a row leaves the mark
  // where it is.
  if (newState & LVIS_SELECTED & ~oldState) s.selectionMark = row;
  InvalidateRect(list, nullptr, TRUE);
  notifyRow(list, LVN_ITEMCHANGED, row, 0, oldState, newState, LVIF_STATE, r->data);
  return true;
}

bool changeAll(HWND list, ListViewState& s, UINT bits, UINT mask) {
  bool all = true;
  // changeState stands to the left of && so that one refusal does not keep the later rows from
  // being tried. The row count is read again on each pass because the notifications may add or
  // remove rows.
  for (int row = 0; row < s.model.rowCount(); ++row) all = changeState(list, s, row, bits, mask) && all;
  return all;
}

// Cuts the text to fit and always ends it with a zero: "abcdef" into a buffer of 4 gives "abc" and
// the terminator. A null buffer or a size of 0 or less is left alone.
void copyText(std::u16string_view text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = 0;
}

}  // namespace

// subImages begins with sub-item 1, so sub-item n is found at index n - 1. With two entries,
// sub-item 2 reads index 1 and sub-item 3 gives -1.
int imageOf(const ListRow& row, int subItem) {
  if (subItem == 0) return row.image;
  if (subItem < 0 || static_cast<size_t>(subItem) > row.subImages.size()) return -1;
  return row.subImages[static_cast<size_t>(subItem) - 1];
}

namespace {

bool getItem(HWND list, const ListViewState& s, LVITEMW& item) {
  const ListRow* r = s.model.row(item.iItem);
  // Sub-item 0 is accepted even while the list has no columns; a higher one needs a column of its
  // own.
  if (!r || item.iSubItem < 0 || (item.iSubItem > 0 && item.iSubItem >= s.model.columnCount())) return false;
  if (item.mask & LVIF_TEXT) copyText(cellText(list, s, item.iItem, item.iSubItem), item.pszText, item.cchTextMax);
  if (item.mask & LVIF_PARAM) item.lParam = r->data;
  if (item.mask & LVIF_IMAGE) item.iImage = imageOf(*r, item.iSubItem);
  // Bits outside stateMask come back as 0, so a caller that leaves the mask at 0 learns nothing of
  // the state.
  if (item.mask & LVIF_STATE) item.state = r->state & item.stateMask;
  return true;
}

bool setItem(HWND list, ListViewState& s, const LVITEMW& item) {
  ListRow* r = s.model.row(item.iItem);
  if (!r || item.iSubItem < 0) return false;
  // The text goes first, so when the model turns it down nothing else of the item has been stored.
  // A null pszText stores an empty text.
  if ((item.mask & LVIF_TEXT) && !s.model.setText(item.iItem, item.iSubItem, item.pszText ? item.pszText : u"")) {
    return false;
  }
  if (item.iSubItem > 0 && (item.mask & LVIF_IMAGE)) {
    if (item.iSubItem >= s.model.columnCount()) return false;
    auto& images = r->subImages;
    // The array grows only as far as this cell needs, with -1 for the cells skipped. Setting
    // sub-item 3 on a row without sub-images makes three entries: -1, -1 and the new image.
    if (static_cast<size_t>(item.iSubItem) > images.size()) images.resize(static_cast<size_t>(item.iSubItem), -1);
    images[static_cast<size_t>(item.iSubItem) - 1] = item.iImage;
  }
  if (item.iSubItem == 0) {
    if (item.mask & LVIF_PARAM) r->data = item.lParam;
    if (item.mask & LVIF_IMAGE) r->image = item.iImage;
    // The state comes last because changeState calls the owner, who may change the rows; `r` is
    // not used after it.
    if ((item.mask & LVIF_STATE) && !changeState(list, s, item.iItem, item.state, item.stateMask)) return false;
  }
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

// Adds whole rows only, so a sub-item other than 0 is refused. The initial state goes straight
// into the row without LVN_ITEMCHANGING or LVN_ITEMCHANGED, and LVN_INSERTITEM follows once the
// stored row numbers and the layout are up to date. Returns the index the model gave the row, or
// -1.
int insertItem(HWND list, ListViewState& s, const LVITEMW& item) {
  if (item.iSubItem != 0) return -1;
  ListRow row;
  if (item.mask & LVIF_TEXT) row.texts.emplace_back(item.pszText ? item.pszText : u"");
  if (item.mask & LVIF_PARAM) row.data = item.lParam;
  if (item.mask & LVIF_IMAGE) row.image = item.iImage;
  if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask;
  // No state image in the given state means the caller said nothing about the box, so the row
  // starts unchecked.
  if (checkBoxes(s) && !(row.state & LVIS_STATEIMAGEMASK)) row.state |= kUncheckedImage;
  int index = s.model.insertRow(item.iItem, std::move(row));
  if (index < 0) return -1;
  // Rows from the new index on move down by one. With the mark on row 3, an insert at 3 moves it
  // to 4 and an insert at 4 leaves it. A value of -1 stays, as index is not negative here.
  if (s.selectionMark >= index) ++s.selectionMark;
  if (s.editing >= index) ++s.editing;
  if (s.endingRow >= index) ++s.endingRow;
  layout(list, s);
  InvalidateRect(list, nullptr, TRUE);
  notifyRow(list, LVN_INSERTITEM, index, 0, 0, 0, 0, item.mask & LVIF_PARAM ? item.lParam : 0);
  return index;
}

// Follows the removal of one row from the model. Equality is tested before "greater than", so a
// value just reset to -1 is not lowered again. `editing` is not handled here because deleteItem
// settles it before the row goes.
void rowsRemoved(HWND list, ListViewState& s, int row) {
  if (s.selectionMark == row) s.selectionMark = -1;
  if (s.selectionMark > row) --s.selectionMark;
  if (s.endingRow == row) s.endingRow = -1;
  if (s.endingRow > row) --s.endingRow;
  // The first row shown must be one that still exists: top 9 with 9 rows left becomes 8, and with
  // no rows left it becomes 0.
  s.top = std::clamp(s.top, 0, std::max(0, s.model.rowCount() - 1));
  layout(list, s);
  InvalidateRect(list, nullptr, TRUE);
}

bool deleteItem(HWND list, ListViewState& s, int row) {
  const ListRow* r = s.model.row(row);
  if (!r) return false;
  // Cancelling sets `editing` to -1, which the next line then leaves alone. An edit on a later row
  // goes on and its number moves up with the row.
  if (s.editing == row) endLabelEdit(list, s, true);
  if (s.editing > row) --s.editing;
  // Sent while the row is still in the model, so the owner can read it and release what its data
  // stands for.
  notifyRow(list, LVN_DELETEITEM, row, 0, 0, 0, 0, r->data);
  if (!s.model.deleteRow(row)) return false;
  rowsRemoved(list, s, row);
  return true;
}

bool deleteAll(HWND list, ListViewState& s) {
  if (s.editing >= 0) endLabelEdit(list, s, true);
  // An owner that answers TRUE wants no LVN_DELETEITEM for each row.
  if (!notifyRow(list, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0)) {
    for (int row = 0; row < s.model.rowCount(); ++row) {
      notifyRow(list, LVN_DELETEITEM, row, 0, 0, 0, 0, s.model.row(row)->data);
    }
  }
  // The rows go only after the notifications above, which read each row's data. The row numbers
  // are then reset here, as rowsRemoved deals with a single row.
  s.model.clear();
  s.top = 0;
  s.selectionMark = -1;
  s.endingRow = -1;
  layout(list, s);
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

// Carries a column's values from the model to the header control. All fields are filled whatever
// `mask` says, and the header takes the ones it names. The const_cast is there because HDITEMW
// needs a writable text pointer. Without a header or with an unknown column nothing happens.
void syncHeaderItem(const ListViewState& s, int column, UINT mask) {
  if (!s.header) return;
  ListColumn* c = const_cast<ListViewModel&>(s.model).column(column);
  if (!c) return;
  HDITEMW item{};
  item.mask = mask;
  item.cxy = c->width;
  item.pszText = c->text.data();
  // The justification bits have the same values for list columns and header items, so they can be
  // passed on as they are. HDF_STRING tells the header to show the text.
  item.fmt = (c->format & LVCFMT_JUSTIFYMASK) | HDF_STRING;
  SendMessageW(s.header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
}

// The model takes the column first and the header item gets the index it returned, which keeps
// both in the same order. Values not named in the mask keep the defaults of ListColumn, and a
// negative width becomes 0.
int insertColumn(HWND list, ListViewState& s, int index, const LVCOLUMNW& column) {
  ListColumn added;
  if (column.mask & LVCF_TEXT) added.text = column.pszText ? column.pszText : u"";
  if (column.mask & LVCF_WIDTH) added.width = std::max(0, column.cx);
  if (column.mask & LVCF_FMT) added.format = column.fmt;
  // The first column's text always starts at the left.
  if (index == 0 || s.model.columnCount() == 0) added.format &= ~LVCFMT_JUSTIFYMASK;
  int at = s.model.insertColumn(index, added);
  if (at < 0) return -1;
  if (s.header) {
    HDITEMW item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    item.cxy = added.width;
    item.pszText = added.text.data();
    item.fmt = (added.format & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    SendMessageW(s.header, HDM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  InvalidateRect(list, nullptr, TRUE);
  return at;
}

int textWidth(HWND list, const ListViewState& s, std::u16string_view text) {
  HDC dc = GetDC(list);
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
  ReleaseDC(list, dc);
  return extent.cx;
}

bool setColumnWidth(HWND list, ListViewState& s, int column, int width) {
  ListColumn* c = s.model.column(column);
  if (!c) return false;
  if (width == -1 || width == -2) {
    // Autosize: the widest cell, with the heading too for -2; the last
    // column with -2 fills what is left.
    int widest = width == -2 ? textWidth(list, s, c->text) : 0;
    for (int row = 0; row < s.model.rowCount(); ++row) {
      widest = std::max(widest, textWidth(list, s, s.model.text(row, column)));
    }
    // Twelve pixels are added to the widest text: 40 gives 52. In column 0 with check boxes
    // another 12 + 4 are added, which makes 68, and small images add their own width and 2 more.
    width = widest + 12;
    if (column == 0 && checkBoxes(s)) width += kCheckBoxSize + 4;
    if (column == 0 && s.smallImages) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s.smallImages, &cx, &cy);
      width += cx + 2;
    }
    if (c && column == s.model.columnCount() - 1 && width == widest + 12) {
      // The room left is the body's width less the column's start: a body 240 wide and a column
      // starting at 150 give at least 90. A wider text keeps its own width.
      RECT body = bodyRect(list, s);
      width = std::max(width, static_cast<int>(body.right - body.left) - columnLeft(s, column));
    }
  }
  // The values -1 and -2 were replaced above, so what is still negative here is no width at all
  // and becomes 0.
  c->width = std::max(0, width);
  syncHeaderItem(s, column, HDI_WIDTH);
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

// Fills in `info` and returns the row, or -1 when the point is on none. `subItems` lets a point in
// a later column count even without full row selection.
int hitTest(HWND list, ListViewState& s, LVHITTESTINFO& info, bool subItems) {
  info.iItem = -1;
  info.iSubItem = 0;
  RECT body = bodyRect(list, s);
  POINT p = info.pt;
  if (p.y < body.top) {
    info.flags = LVHT_ABOVE;
    return -1;
  }
  if (p.y >= body.bottom) {
    info.flags = LVHT_BELOW;
    return -1;
  }
  // Whole rows between the body's top and the point are added to the first row shown. With top 5,
  // a body starting at 20 and rows 16 high, y = 55 gives 35 / 16 = 2 and so row 7.
  int row = s.top + (p.y - body.top) / rowHeight(list, s);
  info.flags = LVHT_NOWHERE;
  if (!s.model.validRow(row) || p.x < body.left || p.x >= body.left + columnsWidth(s)) return -1;
  int column = 0;
  // Searching from the right, the first column that starts at or before the point is the one hit,
  // so right edges need no test. Points beyond the last column have been turned away above.
  for (int c = s.model.columnCount() - 1; c >= 0; --c) {
    if (p.x >= columnLeft(s, c)) {
      column = c;
      break;
    }
  }
  bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
  // Without full row selection a plain hit test knows only the first column; the flags stay at
  // LVHT_NOWHERE.
  if (column > 0 && !fullRow && !subItems) return -1;
  RECT box = checkBoxRect(list, s, row);
  RECT icon = rowPart(list, s, row, LVIR_ICON);
  // The check box is tried before the icon, and whatever is neither counts as the label, the cells
  // of later columns included.
  if (checkBoxes(s) && PtInRect(&box, p)) {
    info.flags = LVHT_ONITEMSTATEICON;
  } else if (column == 0 && s.smallImages && PtInRect(&icon, p)) {
    info.flags = LVHT_ONITEMICON;
  } else {
    info.flags = LVHT_ONITEMLABEL;
  }
  info.iItem = row;
  info.iSubItem = column;
  return row;
}

// Moves the list by the least that shows the row. With top 0 and a page of 10, row 12 gives top 3
// and row 4 changes nothing. The page counts as at least 1, so a list too low for a whole row
// still scrolls.
bool ensureVisible(HWND list, ListViewState& s, int row) {
  if (!s.model.validRow(row)) return false;
  int page = std::max(1, rowsPerPage(list, s));
  int top = s.top;
  if (row < top) top = row;
  if (row >= top + page) top = row - page + 1;
  if (top != s.top) {
    s.top = top;
    layout(list, s);
    InvalidateRect(list, nullptr, TRUE);
  }
  return true;
}

void scrollTo(HWND list, ListViewState& s, int top) {
  int page = std::max(1, rowsPerPage(list, s));
  // Keeps the last page full: 30 rows and a page of 10 allow a top from 0 to 20, and fewer rows
  // than a page allow only 0.
  top = std::clamp(top, 0, std::max(0, s.model.rowCount() - page));
  if (top == s.top) return;
  // The editor was placed over its label once and would not move with the rows, so the edit ends
  // first and its text is offered to the owner. A scroll that moves nothing has returned above and
  // leaves the edit open.
  if (s.editing >= 0) endLabelEdit(list, s, false);
  s.top = top;
  layout(list, s);
  InvalidateRect(list, nullptr, TRUE);
}

// Focus and selection on one row, as a tap or an arrow key puts them.
void choose(HWND list, ListViewState& s, int row) {
  // Callers may pass a row that does not exist, as keyDown does in an empty list; nothing changes
  // then, not even the selection.
  if (!s.model.validRow(row)) return;
  for (int other = s.model.next(-1, LVNI_SELECTED); other >= 0; other = s.model.next(other, LVNI_SELECTED)) {
    if (other != row) changeState(list, s, other, 0, LVIS_SELECTED);
  }
  // Both bits go in one call, so the owner is asked once and told once about this row.
  changeState(list, s, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ensureVisible(list, s, row);
}

void toggleCheck(HWND list, ListViewState& s, int row) {
  const ListRow* r = s.model.row(row);
  if (!r) return;
  // A row with any state image but the checked one, or with none, becomes checked. changeState
  // makes the change, so the owner may refuse it.
  UINT next = (r->state & LVIS_STATEIMAGEMASK) == kCheckedImage ? kUncheckedImage : kCheckedImage;
  changeState(list, s, row, next, LVIS_STATEIMAGEMASK);
}

LRESULT notifyActivate(HWND list, UINT code, int row, int subItem, POINT at) {
  NMITEMACTIVATE record{};
  record.iItem = row;
  record.iSubItem = subItem;
  record.ptAction = at;
  return sendNotify(list, code, record);
}

// A pen on the vertical scroll bar: the scroll code it asks for, or -1.
int scrollBarCode(HWND list, const ListViewState& s, POINT p) {
  if (!(styleOf(list) & WS_VSCROLL)) return -1;
  RECT body = bodyRect(list, s);
  // The bar takes the strip to the right of the body, so a point left of that edge belongs to the
  // rows or the header.
  if (p.x < body.right) return -1;
  RECT inner = innerRect(list);
  int code = verticalScrollCode(list, RECT{body.right, inner.top, inner.right, inner.bottom}, p);
  // A tap on the thumb becomes SB_ENDSCROLL, which WM_VSCROLL ignores. penDown still takes the tap
  // as handled, and the list does not jump.
  return code == SB_THUMBPOSITION ? SB_ENDSCROLL : code;
}

void penDown(HWND list, ListViewState& s, LPARAM lParam, bool doubleTap) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The scroll bar is tried before focus, edit or selection is touched. Its code goes through
  // WM_VSCROLL, so a tap scrolls by the same path as a message from outside.
  if (int code = scrollBarCode(list, s, p); code >= 0) {
    SendMessageW(list, WM_VSCROLL, static_cast<WPARAM>(code), 0);
    return;
  }
  // The edit ends before the hit test because the owner's answer to it may change the rows under
  // the pen.
  if (s.editing >= 0) endLabelEdit(list, s, false);
  SetFocus(list);
  LVHITTESTINFO hit{};
  hit.pt = p;
  int row = hitTest(list, s, hit, true);
  // The hit test is asked for the column too, so a point in a later column gives a row here.
  // Without full row selection such a tap counts as beside the rows.
  bool onRow = row >= 0 && (hit.iSubItem == 0 || (s.exStyle & LVS_EX_FULLROWSELECT));
  if (!onRow) row = -1;
  // The second tap changes neither selection nor check box. NM_DBLCLK goes out even beside the
  // rows, with row -1, but LVN_ITEMACTIVATE needs a row.
  if (doubleTap) {
    notifyActivate(list, NM_DBLCLK, row, hit.iSubItem, p);
    if (row >= 0) notifyActivate(list, LVN_ITEMACTIVATE, row, hit.iSubItem, p);
    return;
  }
  // A tap on the label of the row already chosen edits that label, where
  // the list's style allows it.
  const ListRow* tapped = row >= 0 ? s.model.row(row) : nullptr;
  // This is settled before choose runs, since choose sets both bits and the first tap on a row
  // would then already open the editor.
  const bool editLabel = tapped && hit.flags == LVHT_ONITEMLABEL && hit.iSubItem == 0 &&
                         (styleOf(list) & LVS_EDITLABELS) &&
                         (tapped->state & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0 && hit.flags == LVHT_ONITEMSTATEICON) {
    toggleCheck(list, s, row);
  } else if (row >= 0) {
    choose(list, s, row);
  } else {
    // A tap beside the rows clears the selection but leaves the focused row as it is.
    changeAll(list, s, 0, LVIS_SELECTED);
  }
  notifyActivate(list, NM_CLICK, row, hit.iSubItem, p);
  // The owner may have destroyed the list while answering NM_CLICK, so the window is checked
  // first. beginLabelEdit checks the row number.
  if (editLabel && IsWindow(list)) beginLabelEdit(list, s, row);
}

void keyDown(HWND list, ListViewState& s, WPARAM key) {
  NMLVKEYDOWN record{};
  record.wVKey = static_cast<WORD>(key);
  sendNotify(list, LVN_KEYDOWN, record);
  // Read after LVN_KEYDOWN because the owner may have changed the list while handling it. Its
  // answer is not used, so it cannot stop the key.
  int focused = s.model.next(-1, LVNI_FOCUSED);
  int count = s.model.rowCount();
  int page = std::max(1, rowsPerPage(list, s));
  switch (key) {
    case VK_DOWN:
      // With no focused row the first one is taken. In an empty list this yields row 0 or -1, and
      // choose ignores both.
      choose(list, s, focused < 0 ? 0 : std::min(focused + 1, count - 1));
      break;
    case VK_UP:
      choose(list, s, focused < 0 ? 0 : std::max(focused - 1, 0));
      break;
    case VK_HOME:
      choose(list, s, 0);
      break;
    case VK_END:
      choose(list, s, count - 1);
      break;
    case VK_NEXT:
      // Without a focused row the page is counted from row 0, so a page of 10 leads to row 10, or
      // to the last row of a shorter list.
      choose(list, s, std::min(std::max(focused, 0) + page, count - 1));
      break;
    case VK_PRIOR:
      choose(list, s, std::max(focused - page, 0));
      break;
    case VK_SPACE:
      if (checkBoxes(s) && focused >= 0) toggleCheck(list, s, focused);
      break;
    case VK_RETURN:
      sendNotify(list, NM_RETURN);
      if (focused >= 0) notifyActivate(list, LVN_ITEMACTIVATE, focused, 0, POINT{});
      break;
    default:
      break;
  }
}

int findItem(const ListViewState& s, int start, const LVFINDINFOW& find) {
  // The search begins after `start` and does not wrap: -1 covers the whole list, and passing a
  // result back in finds the next match. When both LVFI_PARAM and LVFI_STRING are set, either
  // match is enough.
  for (int row = start + 1; row < s.model.rowCount(); ++row) {
    const ListRow* r = s.model.row(row);
    if ((find.flags & LVFI_PARAM) && r->data == find.lParam) return row;
    if ((find.flags & LVFI_STRING) && find.psz) {
      std::u16string wanted = upperCase(find.psz);
      std::u16string label = upperCase(r->texts[0]);
      // Both texts are in upper case, so case does not count. For LVFI_PARTIAL, rfind from
      // position 0 can match only at the start: "AB" finds "ABC" but not "CAB".
      if ((find.flags & LVFI_PARTIAL) ? label.rfind(wanted, 0) == 0 : label == wanted) return row;
    }
  }
  return -1;
}

void setExtendedStyle(HWND list, ListViewState& s, DWORD mask, DWORD style) {
  // A mask of 0 stands for all bits, so `style` then replaces the whole set. With any other mask
  // the bits outside it are kept.
  if (mask == 0) mask = 0xFFFFFFFFu;
  DWORD before = s.exStyle;
  s.exStyle = (s.exStyle & ~mask) | (style & mask);
  // Rows that never had a state image start unchecked. The bits are written directly, so the owner
  // is not notified, and rows that have an image keep it when the boxes are turned off and on
  // again.
  if (!(before & LVS_EX_CHECKBOXES) && checkBoxes(s)) {
    for (int row = 0; row < s.model.rowCount(); ++row) {
      ListRow* r = s.model.row(row);
      if (!(r->state & LVIS_STATEIMAGEMASK)) r->state |= kUncheckedImage;
    }
  }
  InvalidateRect(list, nullptr, TRUE);
}

// Owner-drawn rows share one height, asked for once here. The request starts with the font's line
// height plus 2, which stands if the owner leaves it alone or there is no parent.
void measureRows(HWND list, ListViewState& s) {
  if (!(styleOf(list) & LVS_OWNERDRAWFIXED)) return;
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_LISTVIEW;
  measure.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
  measure.itemHeight = static_cast<UINT>(lineHeightOf(list, s.font) + 2);
  HWND parent = GetParent(list);
  if (parent) SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  s.measuredRowHeight = static_cast<int>(measure.itemHeight);
}

LRESULT headerNotification(HWND list, ListViewState& s, NMHDR* hdr, WPARAM wParam, LPARAM lParam) {
  auto* header = reinterpret_cast<NMHEADERW*>(hdr);
  if (hdr->code == HDN_ITEMCHANGEDW && header->pitem && (header->pitem->mask & HDI_WIDTH)) {
    // A width changed in the header is taken into the model, so the columns follow it. The
    // notification still goes on to the parent below.
    if (ListColumn* c = s.model.column(header->iItem)) c->width = header->pitem->cxy;
    InvalidateRect(list, nullptr, TRUE);
  }
  // The owner gets a click on a heading as the list's own LVN_COLUMNCLICK, with the column in
  // iSubItem, and not as a header notification as well.
  if (hdr->code == HDN_ITEMCLICKW) {
    NMLISTVIEW record{};
    record.iItem = -1;
    record.iSubItem = header->iItem;
    sendNotify(list, LVN_COLUMNCLICK, record);
    return 0;
  }
  // The rest reach the list's owner, which may refuse a divider drag.
  HWND parent = GetParent(list);
  return parent ? SendMessageW(parent, WM_NOTIFY, wParam, lParam) : 0;
}

LRESULT handle(HWND list, ListViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; controls::fontMessage(list, s, message, wParam, result)) {
    // The header takes the same font, and the rows are measured again because their suggested
    // height comes from it. The layout follows the measuring.
    if (message == WM_SETFONT) {
      if (s.header) SendMessageW(s.header, WM_SETFONT, wParam, lParam);
      measureRows(list, s);
      layout(list, s);
    }
    return result;
  }
  switch (message) {
    case WM_CREATE: {
      DWORD style = styleOf(list);
      DWORD headerStyle = WS_CHILD | ((style & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE) |
                          ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
      s.header = CreateWindowExW(0, WC_HEADERW, nullptr, headerStyle, 0, 0, 0, 0, list, nullptr, nullptr, nullptr);
      measureRows(list, s);
      layout(list, s);
      return 0;
    }
    case WM_SIZE:
      layout(list, s);
      return 0;
    case WM_PAINT:
      paintList(list, s);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, so the old pixels stay until WM_PAINT although
      // InvalidateRect asks for erasing.
      return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = message == WM_SETFOCUS;
      InvalidateRect(list, nullptr, TRUE);
      sendNotify(list, s.focused ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // Enter is claimed only when it is the very key being asked about, so in a dialog Tab still
      // moves to the next control.
      if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      penDown(list, s, lParam, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_KEYDOWN:
      keyDown(list, s, wParam);
      return 0;
    case WM_VSCROLL: {
      int page = std::max(1, rowsPerPage(list, s));
      switch (LOWORD(wParam)) {
        case SB_LINEUP: scrollTo(list, s, s.top - 1); break;
        case SB_LINEDOWN: scrollTo(list, s, s.top + 1); break;
        case SB_PAGEUP: scrollTo(list, s, s.top - page); break;
        case SB_PAGEDOWN: scrollTo(list, s, s.top + page); break;
        case SB_TOP: scrollTo(list, s, 0); break;
        case SB_BOTTOM: scrollTo(list, s, s.model.rowCount()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: scrollTo(list, s, static_cast<short>(HIWORD(wParam))); break;
        default: break;
      }
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr && hdr->hwndFrom == s.header) return headerNotification(list, s, hdr, wParam, lParam);
      return 0;
    }
    case WM_COMMAND:
      // The label editor losing the focus ends the edit.
      if (reinterpret_cast<HWND>(lParam) == s.editor && HIWORD(wParam) == EN_KILLFOCUS && !s.endingEdit) {
        endLabelEdit(list, s, false);
      }
      return 0;

    case LVM_GETITEMCOUNT:
      return s.model.rowCount();
    case LVM_SETITEMCOUNT:
      // Only a list whose owner keeps the data takes its row count from outside; others answer
      // TRUE and stay unchanged. An open edit is cancelled first, since its row may vanish.
      if (styleOf(list) & LVS_OWNERDATA) {
        if (s.editing >= 0) endLabelEdit(list, s, true);
        s.model.resize(static_cast<int>(wParam));
        if (!s.model.validRow(s.selectionMark)) s.selectionMark = -1;
        layout(list, s);
        InvalidateRect(list, nullptr, TRUE);
      }
      return TRUE;
    case LVM_INSERTITEMW:
      return lParam ? insertItem(list, s, *reinterpret_cast<const LVITEMW*>(lParam)) : -1;
    case LVM_DELETEITEM:
      return deleteItem(list, s, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
      return deleteAll(list, s);
    case LVM_GETITEMW:
      return lParam && getItem(list, s, *reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW:
      return lParam && setItem(list, s, *reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      auto row = static_cast<int>(wParam);
      if (!item || !s.model.validRow(row)) return 0;
      std::u16string text = cellText(list, s, row, item->iSubItem);
      copyText(text, item->pszText, item->cchTextMax);
      // Returns the characters copied, without the terminator: a text of 10 in a buffer of 6 gives
      // 5.
      return item->pszText && item->cchTextMax > 0
                 ? static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1)))
                 : 0;
    }
    case LVM_SETITEMTEXTW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || !s.model.setText(static_cast<int>(wParam), item->iSubItem, item->pszText ? item->pszText : u"")) {
        return FALSE;
      }
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      const ListRow* r = s.model.row(static_cast<int>(wParam));
      return r ? static_cast<LRESULT>(r->state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      auto row = static_cast<int>(wParam);
      // Row -1 means all rows, and the answer is then TRUE only if none of them refused.
      if (row == -1) return changeAll(list, s, item->state, item->stateMask);
      return changeState(list, s, row, item->state, item->stateMask);
    }
    case LVM_GETNEXTITEM: {
      auto start = static_cast<int>(wParam);
      // A start of -1 is allowed and means before the first row.
      if (start < -1 || start >= s.model.rowCount()) return -1;
      return s.model.next(start, LOWORD(lParam));
    }
    case LVM_GETSELECTEDCOUNT:
      return s.model.countWith(LVIS_SELECTED);
    case LVM_GETSELECTIONMARK:
      return s.selectionMark;
    case LVM_SETSELECTIONMARK: {
      int before = s.selectionMark;
      s.selectionMark = s.model.validRow(static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
      return before;
    }
    case LVM_INSERTCOLUMNW:
      return lParam ? insertColumn(list, s, static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMNW*>(lParam)) : -1;
    case LVM_DELETECOLUMN: {
      auto column = static_cast<int>(wParam);
      if (!s.model.deleteColumn(column)) return FALSE;
      // The header item goes only after the model has dropped its column, so a refused index
      // leaves both as they were.
      if (s.header) SendMessageW(s.header, HDM_DELETEITEM, wParam, 0);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNW: {
      auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
      const ListColumn* c = s.model.column(static_cast<int>(wParam));
      if (!column || !c) return FALSE;
      if (column->mask & LVCF_WIDTH) column->cx = c->width;
      if (column->mask & LVCF_FMT) column->fmt = c->format;
      if (column->mask & LVCF_SUBITEM) column->iSubItem = static_cast<int>(wParam);
      if (column->mask & LVCF_TEXT) copyText(c->text, column->pszText, column->cchTextMax);
      return TRUE;
    }
    case LVM_SETCOLUMNW: {
      const auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
      ListColumn* c = s.model.column(static_cast<int>(wParam));
      if (!column || !c) return FALSE;
      if (column->mask & LVCF_TEXT) c->text = column->pszText ? column->pszText : u"";
      if (column->mask & LVCF_FMT) c->format = column->fmt;
      if (column->mask & LVCF_WIDTH) c->width = std::max(0, column->cx);
      syncHeaderItem(s, static_cast<int>(wParam), HDI_WIDTH | HDI_TEXT | HDI_FORMAT);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      const ListColumn* c = s.model.column(static_cast<int>(wParam));
      return c ? c->width : 0;
    }
    case LVM_SETCOLUMNWIDTH:
      // The width is the low word taken as signed, so 0xFFFF arrives as -1 and 0xFFFE as -2, the
      // two autosize values.
      return setColumnWidth(list, s, static_cast<int>(wParam), static_cast<short>(LOWORD(lParam)));
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s.header);
    case LVM_SETIMAGELIST: {
      auto* list32 = reinterpret_cast<HIMAGELIST>(lParam);
      HIMAGELIST* slot = wParam == LVSIL_SMALL ? &s.smallImages
                         : wParam == LVSIL_STATE ? &s.stateImages
                         : wParam == LVSIL_NORMAL ? &s.normalImages
                                                  : nullptr;
      if (!slot) return 0;
      // The former image list is handed back and not destroyed here, so it stays with the caller.
      HIMAGELIST before = *slot;
      *slot = list32;
      layout(list, s);
      InvalidateRect(list, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(before);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? s.smallImages
                                       : wParam == LVSIL_STATE ? s.stateImages
                                       : wParam == LVSIL_NORMAL ? s.normalImages
                                                                : nullptr);
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      auto row = static_cast<int>(wParam);
      // rect->left carries the wanted part (LVIR_BOUNDS and so on) on the way in and is
      // overwritten by the result.
      if (!rect || !s.model.validRow(row)) return FALSE;
      *rect = rowPart(list, s, row, rect->left);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
      return lParam ? hitTest(list, s, *reinterpret_cast<LVHITTESTINFO*>(lParam), message == LVM_SUBITEMHITTEST) : -1;
    case LVM_ENSUREVISIBLE:
      return ensureVisible(list, s, static_cast<int>(wParam));
    case LVM_SCROLL:
      // lParam is a distance in pixels and only whole rows count: with rows 16 high, 40 scrolls by
      // two rows and 15 by none.
      scrollTo(list, s, s.top + static_cast<int>(lParam) / std::max(1, rowHeight(list, s)));
      return TRUE;
    case LVM_GETTOPINDEX:
      return s.top;
    case LVM_GETCOUNTPERPAGE:
      return rowsPerPage(list, s);
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      // Sorting gives the rows new numbers. An open edit is cancelled beforehand, an edit just
      // ending loses its row so that its text cannot land in another, and the mark goes to the
      // first selected row.
      if (s.editing >= 0) endLabelEdit(list, s, true);
      s.model.sort(compare, static_cast<LPARAM>(wParam));
      s.endingRow = -1;
      s.selectionMark = s.model.next(-1, LVNI_SELECTED);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_FINDITEMW:
      return lParam ? findItem(s, static_cast<int>(wParam), *reinterpret_cast<const LVFINDINFOW*>(lParam)) : -1;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD before = s.exStyle;
      setExtendedStyle(list, s, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
      return static_cast<LRESULT>(before);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return static_cast<LRESULT>(s.exStyle);
    case LVM_EDITLABELW: {
      auto row = static_cast<int>(wParam);
      if (row == -1) {
        // Row -1 cancels an open edit, and its text is thrown away.
        if (s.editing >= 0) endLabelEdit(list, s, true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(beginLabelEdit(list, s, row));
    }
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(s.editor);
    case LVM_REDRAWITEMS:
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    case LVM_SETBKCOLOR:
      s.background = static_cast<COLORREF>(lParam);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    default:
      return DefWindowProcW(list, message, wParam, lParam);
  }
}

}  // namespace

std::u16string cellText(HWND list, const ListViewState& s, int row, int subItem) {
  if (!(styleOf(list) & LVS_OWNERDATA)) return s.model.text(row, subItem);
  const ListRow* r = s.model.row(row);
  if (!r) return {};
  // The owner may write up to 259 characters and a terminator here, or set pszText to a text of
  // its own. The result is copied before returning, so the owner's text need not outlive the call.
  std::u16string buffer(260, u'\0');
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = subItem;
  info.item.pszText = buffer.data();
  info.item.cchTextMax = static_cast<int>(buffer.size());
  info.item.state = r->state;
  sendNotify(list, LVN_GETDISPINFOW, info);
  // The owner either filled the buffer or pointed at a text of its own.
  if (!info.item.pszText) return {};
  std::u16string text(info.item.pszText);
  if (text.size() > 259) text.resize(259);
  return text;
}

LRESULT listViewProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<ListViewState>(list, message, wParam, lParam, handle);
}

}  // namespace hdk::user::commctrl
