#include "ItemList.h"

#include <algorithm>

namespace hdk::user::controls {
namespace {

char16_t fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

int compareFolded(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int ItemList::add(std::u16string_view text) {
  if (!sorted_) return insert(-1, text);
  auto at = std::find_if(items_.begin(), items_.end(),
                         [&](const Item& item) { return compareFolded(item.text, text) > 0; });
  return insert(static_cast<int>(at - items_.begin()), text);
}

int ItemList::insert(int index, std::u16string_view text) {
  if (index == -1) index = count();
  if (index < 0 || index > count()) return -1;
  items_.insert(items_.begin() + index, Item{std::u16string(text), 0, false});
  if (selection_ >= index) ++selection_;
  return index;
}

int ItemList::remove(int index) {
  if (!valid(index)) return -1;
  items_.erase(items_.begin() + index);
  if (selection_ == index) selection_ = -1;
  else if (selection_ > index) --selection_;
  return count();
}

void ItemList::clear() {
  items_.clear();
  selection_ = -1;
}

const std::u16string* ItemList::text(int index) const { return valid(index) ? &items_[static_cast<size_t>(index)].text : nullptr; }

bool ItemList::setData(int index, LPARAM data) {
  if (!valid(index)) return false;
  items_[static_cast<size_t>(index)].data = data;
  return true;
}

LPARAM ItemList::data(int index) const { return valid(index) ? items_[static_cast<size_t>(index)].data : -1; }

int ItemList::find(int after, std::u16string_view text, bool exact) const {
  int n = count();
  if (n == 0) return -1;
  int start = valid(after) ? after + 1 : 0;
  for (int step = 0; step < n; ++step) {
    int i = (start + step) % n;
    std::u16string_view candidate = items_[static_cast<size_t>(i)].text;
    if (!exact && candidate.size() > text.size()) candidate = candidate.substr(0, text.size());
    if (compareFolded(candidate, text) == 0) return i;
  }
  return -1;
}

bool ItemList::select(int index) {
  if (index == -1 || !valid(index)) {
    selection_ = -1;
    return index == -1;
  }
  selection_ = index;
  return true;
}

bool ItemList::mark(int index, bool on) {
  if (!valid(index)) return false;
  items_[static_cast<size_t>(index)].marked = on;
  return true;
}

int ItemList::markedCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& item) { return item.marked; }));
}

}  // namespace hdk::user::controls
