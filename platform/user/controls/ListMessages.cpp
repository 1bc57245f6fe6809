/*
 * Turns the item messages of list boxes and combo boxes into calls on an ItemList. The control
 * passes the operation with the raw message parameters; wParam is read as an index, and lParam as
 * text, a buffer or item data, depending on the operation. An operation the switch does not answer
 * yields -1.
 */
#include "ListMessages.h"

#include <algorithm>

namespace hdk::user::controls {

LRESULT listMessage(ItemList& items, ListOp op, WPARAM wParam, LPARAM lParam, bool& changed) {
  auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  // A lambda, so lParam is read as a string just for the operations that carry one; a null lParam
  // counts as empty text.
  auto text = [&] { return std::u16string_view(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u""); };
  changed = false;
  switch (op) {
    case ListOp::Add:
      changed = true;
      return items.add(text());
    case ListOp::Insert:
      changed = true;
      return items.insert(index, text());
    case ListOp::Delete:
      changed = true;
      return items.remove(index);
    case ListOp::Reset:
      changed = true;
      items.clear();
      return 0;
    case ListOp::SetSelection:
      changed = true;
      return items.select(index) ? index : -1;
    case ListOp::GetSelection:
      return items.selection();
    case ListOp::GetText: {
      const std::u16string* item = items.text(index);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!item || !buffer) return -1;
      std::copy(item->begin(), item->end(), buffer);
      buffer[item->size()] = 0;
      return static_cast<LRESULT>(item->size());
    }
    case ListOp::GetTextLength: {
      const std::u16string* item = items.text(index);
      return item ? static_cast<LRESULT>(item->size()) : -1;
    }
    case ListOp::Count:
      return items.count();
    case ListOp::Find:
    case ListOp::FindExact:
      return items.find(index, text(), op == ListOp::FindExact);
    case ListOp::GetData:
      return items.data(index);
    case ListOp::SetData:
      return items.setData(index, lParam) ? 0 : -1;
  }
  return -1;
}

}  // namespace hdk::user::controls
