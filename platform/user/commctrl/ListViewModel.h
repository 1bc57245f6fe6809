// The data of a report list view: columns, rows with their sub-item texts,
// image, item data and state bits. Indexes out of range are refused, as the
// list view's messages answer them with -1 or FALSE.
#pragma once

#include <string>
#include <vector>

#include "win32/commctrl.h"

namespace hdk::user::commctrl {

struct ListColumn {
  std::u16string text;
  int width = 0;
  int format = LVCFMT_LEFT;
};

struct ListRow {
  std::vector<std::u16string> texts;  // [0] is the label, then the sub-items
  int image = -1;
  std::vector<int> subImages;  // [i] is sub-item i + 1's image, -1 none
  LPARAM data = 0;
  UINT state = 0;
};

class ListViewModel {
 public:
  int columnCount() const { return static_cast<int>(columns_.size()); }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  bool validRow(int row) const { return row >= 0 && row < rowCount(); }
  bool validColumn(int column) const { return column >= 0 && column < columnCount(); }

  // At `index`, clamped to the end; -1 for a negative index.
  int insertColumn(int index, ListColumn column);
  bool deleteColumn(int index);
  ListColumn* column(int index) { return validColumn(index) ? &columns_[static_cast<size_t>(index)] : nullptr; }

  int insertRow(int index, ListRow row);
  bool deleteRow(int index);
  void clear() { rows_.clear(); }
  // Rows the owner keeps: `count` rows without data; the states of rows that
  // stay are kept.
  void resize(int count);
  ListRow* row(int index) { return validRow(index) ? &rows_[static_cast<size_t>(index)] : nullptr; }
  const ListRow* row(int index) const { return validRow(index) ? &rows_[static_cast<size_t>(index)] : nullptr; }

  // The text of a cell; empty for a sub-item never set.
  std::u16string text(int row, int subItem) const;
  bool setText(int row, int subItem, std::u16string_view text);

  // The next row after `start` (-1: from the top) whose state has all of
  // `mask`'s bits; LVNI_ABOVE searches upwards. -1 when none.
  int next(int start, UINT flags) const;
  int countWith(UINT bits) const;

  // Orders the rows by the caller's comparison of their item data.
  void sort(PFNLVCOMPARE compare, LPARAM param);

 private:
  std::vector<ListColumn> columns_;
  std::vector<ListRow> rows_;
};

}  // namespace hdk::user::commctrl
