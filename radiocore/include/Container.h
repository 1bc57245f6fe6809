// The pointer collections the library hands out: a count, a capacity and the
// entries by index, over one growable pointer array. A class that keeps its
// entries elsewhere overrides the three operations.
#pragma once

#include <type_traits>

#include "PointerArray.h"

namespace GSM {

// T is a pointer type.
template <typename T>
class Container {
 public:
  Container() = default;
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  virtual int size() { return items_.count(); }
  virtual int capacity() { return 0; }
  // Null when the index is outside 0..size-1.
  virtual T get(int index) { return index >= 0 && index < items_.count() ? items_.at(index) : nullptr; }

 protected:
  ~Container() = default;

  PointerArray<std::remove_pointer_t<T>> items_;
};

}  // namespace GSM
