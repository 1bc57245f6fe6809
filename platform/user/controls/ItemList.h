// The items of a list box or combo box: texts with their item data, kept in
// order or sorted without regard to case, and the selection. Positions out
// of range give -1 (LB_ERR and CB_ERR).
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace hdk::user::controls {

class ItemList {
 public:
  explicit ItemList(bool sorted = false) : sorted_(sorted) {}
  void setSorted(bool sorted) { sorted_ = sorted; }

  int add(std::u16string_view text);
  // At `index` (-1: at the end); -1 when the index is past the end.
  int insert(int index, std::u16string_view text);
  // The count left, or -1.
  int remove(int index);
  void clear();
  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const std::u16string* text(int index) const;
  bool setData(int index, LPARAM data);
  LPARAM data(int index) const;  // -1 when out of range
  // The first item after `after` (-1: from the start), wrapping round, whose
  // text starts with (or, exact, equals) `text` ignoring case; -1 when none.
  int find(int after, std::u16string_view text, bool exact) const;

  int selection() const { return selection_; }
  // -1 clears; an index out of range clears and gives false.
  bool select(int index);

  // The marks of a list of several selections, kept with their items.
  bool mark(int index, bool on);
  bool marked(int index) const { return valid(index) && items_[static_cast<size_t>(index)].marked; }
  int markedCount() const;

 private:
  struct Item {
    std::u16string text;
    LPARAM data = 0;
    bool marked = false;
  };
  bool sorted_;
  std::vector<Item> items_;
  int selection_ = -1;
};

}  // namespace hdk::user::controls
