/*
 * Keeps a list's columns and rows in two vectors and answers edits, searches and sorting by index.
 * Cell texts live in the rows, not in the columns, so deleting a column also has to walk the rows,
 * while a row may hold fewer texts than there are columns. Rows move when others are inserted,
 * deleted or sorted, so a pointer from row() or column() must not be kept across such a call.
 */
#include "ListViewModel.h"

#include <algorithm>

namespace hdk::user::commctrl {

int ListViewModel::insertColumn(int index, ListColumn column) {
  if (index < 0) return -1;
  index = std::min(index, columnCount());
  columns_.insert(columns_.begin() + index, std::move(column));
  // Sub-item texts stay with their sub-item numbers, as the list keeps them.
  return index;
}

bool ListViewModel::deleteColumn(int index) {
  if (!validColumn(index)) return false;
  columns_.erase(columns_.begin() + index);
  for (ListRow& r : rows_) {
    if (static_cast<size_t>(index) < r.texts.size() && index > 0) r.texts.erase(r.texts.begin() + index);
    // Images are stored one place lower than texts, since the label has none here: deleting column
    // 2 erases texts[2] and subImages[1]. Rows too short to hold the entry are left alone.
    if (index > 0 && static_cast<size_t>(index) <= r.subImages.size()) r.subImages.erase(r.subImages.begin() + index - 1);
  }
  return true;
}

int ListViewModel::insertRow(int index, ListRow row) {
  if (index < 0) return -1;
  index = std::min(index, rowCount());
  if (row.texts.empty()) row.texts.emplace_back();
  rows_.insert(rows_.begin() + index, std::move(row));
  return index;
}

bool ListViewModel::deleteRow(int index) {
  if (!validRow(index)) return false;
  rows_.erase(rows_.begin() + index);
  return true;
}

void ListViewModel::resize(int count) {
  ListRow empty;
  empty.texts.emplace_back();
  rows_.resize(static_cast<size_t>(std::max(0, count)), empty);
}

std::u16string ListViewModel::text(int rowIndex, int subItem) const {
  const ListRow* r = row(rowIndex);
  if (!r || subItem < 0 || static_cast<size_t>(subItem) >= r->texts.size()) return {};
  return r->texts[static_cast<size_t>(subItem)];
}

bool ListViewModel::setText(int rowIndex, int subItem, std::u16string_view text) {
  ListRow* r = row(rowIndex);
  // The label can be set even while there are no columns; other sub-items need an existing column.
  if (!r || subItem < 0 || (subItem > 0 && subItem >= std::max(columnCount(), 1))) return false;
  if (static_cast<size_t>(subItem) >= r->texts.size()) r->texts.resize(static_cast<size_t>(subItem) + 1);
  r->texts[static_cast<size_t>(subItem)] = std::u16string(text);
  return true;
}

int ListViewModel::next(int start, UINT flags) const {
  UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_DROPHILITED);
  int step = (flags & LVNI_ABOVE) ? -1 : 1;
  // The start row itself is not examined. From -1 the downward search begins at row 0, while an
  // upward one finds nothing. With no state bits wanted, the adjacent row matches at once.
  int i = start < 0 ? (step > 0 ? 0 : -1) : start + step;
  for (; i >= 0 && i < rowCount(); i += step) {
    if ((rows_[static_cast<size_t>(i)].state & wanted) == wanted) return i;
  }
  return -1;
}

int ListViewModel::countWith(UINT bits) const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [bits](const ListRow& r) { return (r.state & bits) == bits; }));
}

void ListViewModel::sort(PFNLVCOMPARE compare, LPARAM param) {
  // Stable, so rows the caller's comparison calls equal keep their order. It receives the rows'
  // item data, not their indexes.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&](const ListRow& a, const ListRow& b) { return compare(a.data, b.data, param) < 0; });
}

}  // namespace hdk::user::commctrl
