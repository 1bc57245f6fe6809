// The growable array of pointers behind every list of the library: elements
// in insertion order, room for 5 more whenever it is full. Growing can fail,
// and then the array is unchanged. It owns nothing it points to, and takes no
// lock: its owner guards it.
#pragma once

#include <cstring>
#include <new>

template <typename T>
class PointerArray {
 public:
  static constexpr int kGrowth = 5;

  PointerArray() = default;
  PointerArray(const PointerArray&) = delete;
  PointerArray& operator=(const PointerArray&) = delete;
  ~PointerArray() { delete[] items_; }

  bool append(T* item) { return insertAt(count_, item); }

  // Before `index` (0..count); the later entries move up.
  bool insertAt(int index, T* item) {
    if (index < 0 || index > count_) return false;
    if (count_ == capacity_) {
      T** grown = new (std::nothrow) T*[static_cast<size_t>(capacity_ + kGrowth)];
      if (grown == nullptr) return false;
      if (count_ > 0) std::memcpy(grown, items_, sizeof(T*) * static_cast<size_t>(count_));
      delete[] items_;
      items_ = grown;
      capacity_ += kGrowth;
    }
    if (index < count_) std::memmove(items_ + index + 1, items_ + index, sizeof(T*) * static_cast<size_t>(count_ - index));
    items_[index] = item;
    ++count_;
    return true;
  }

  // Shifts the later entries down.
  void removeAt(int index) {
    if (index < 0 || index >= count_) return;
    std::memmove(items_ + index, items_ + index + 1, sizeof(T*) * static_cast<size_t>(count_ - index - 1));
    --count_;
  }

  // Removes the first entry equal to `item`; false when absent.
  bool remove(const T* item) {
    const int index = indexOf(item);
    if (index < 0) return false;
    removeAt(index);
    return true;
  }

  int indexOf(const T* item) const {
    for (int i = 0; i < count_; ++i) {
      if (items_[i] == item) return i;
    }
    return -1;
  }

  // Takes the first entry out; nullptr when empty.
  T* takeFirst() {
    if (count_ == 0) return nullptr;
    T* first = items_[0];
    removeAt(0);
    return first;
  }

  T* at(int index) const { return items_[index]; }
  int count() const { return count_; }
  int capacity() const { return capacity_; }

 private:
  T** items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};
