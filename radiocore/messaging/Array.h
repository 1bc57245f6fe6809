// The record database's growable array. Every change that needs memory
// reports cDbOutOfMemory and leaves the array as it was; positions outside
// the array are refused with cDbOutOfRange.
#pragma once

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "DbLog.h"
#include "DbStatus.h"

namespace RecordDb {

// Wraps a std::vector so that callers get a DbStatus where the vector would throw std::bad_alloc.
// append goes through insert, and removeValue through indexOf and remove, so the position checks
// and their log lines sit in few places. Pointers and references into the array are good only
// until a change moves or frees its elements.
template <typename T>
class Array {
 public:
  Array() = default;
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  // A moved-from vector has unspecified contents; clearing it makes the source's count 0.
  Array(Array&& other) noexcept : elements_(std::move(other.elements_)) { other.elements_.clear(); }
  Array& operator=(Array&& other) noexcept {
    elements_ = std::move(other.elements_);
    other.elements_.clear();
    return *this;
  }

  uint32_t count() const { return static_cast<uint32_t>(elements_.size()); }
  uint32_t capacity() const { return static_cast<uint32_t>(elements_.capacity()); }

  // Never shrinks: with 3 elements and a capacity of 8, reserve(4) succeeds and the capacity stays
  // 8, while reserve(2) is refused.
  DbStatus reserve(uint32_t n) {
    if (n < count()) {
      dbLog("Attempt to set a buffer size that is too small for current data.");
      return DbStatus(cDbCapacityTooSmall);
    }
    try {
      elements_.reserve(n);
    } catch (const std::bad_alloc&) {
      return DbStatus(cDbOutOfMemory);
    }
    return DbStatus();
  }

  // A position equal to count() is allowed and appends. The element is taken by value, so it may
  // come from this same array.
  DbStatus insert(uint32_t position, T element) {
    if (position > count()) {
      dbLog("The index is out of the range.");
      return DbStatus(cDbOutOfRange);
    }
    try {
      elements_.insert(elements_.begin() + position, std::move(element));
    } catch (const std::bad_alloc&) {
      return DbStatus(cDbOutOfMemory);
    }
    return DbStatus();
  }

  DbStatus append(T element) { return insert(count(), std::move(element)); }

  DbStatus remove(uint32_t position) {
    if (position >= count()) {
      dbLog("The index is out of the range.");
      return DbStatus(cDbOutOfRange);
    }
    elements_.erase(elements_.begin() + position);
    return DbStatus();
  }

  // The first element equal to the value.
  DbStatus indexOf(const T& value, uint32_t& ordinal) const {
    for (uint32_t i = 0; i < count(); ++i) {
      if (elements_[i] == value) {
        ordinal = i;
        return DbStatus();
      }
    }
    // The ordinal is left untouched when nothing matches.
    return DbStatus(cDbNotFound);
  }

  // Removes one match only: 5 taken from 5, 7, 5 leaves 7, 5. A missing value gives cDbNotFound
  // without a log line.
  DbStatus removeValue(const T& value) {
    uint32_t ordinal = 0;
    DbStatus status = indexOf(value, ordinal);
    if (status.isOk()) status = remove(ordinal);
    return status;
  }

  // Outside the array: a shared placeholder.
  T& operator[](uint32_t ordinal) {
    if (ordinal >= count()) {
      dbLog("The index is out of the range.");
      static T placeholder;
      // Reset at each use, so a value written through an earlier bad index does not show up again.
      // All arrays of the same T share it.
      placeholder = T();
      return placeholder;
    }
    return elements_[ordinal];
  }
  // The cast lets both operators share one range check; the elements are not changed.
  const T& operator[](uint32_t ordinal) const { return const_cast<Array&>(*this)[ordinal]; }

  // Swapping with an empty vector gives the memory back, which the vector's own clear() would not
  // do.
  void clear() { std::vector<T>().swap(elements_); }

  // May be null for an empty array; begin() then equals end(), so a range loop runs zero times.
  T* begin() { return elements_.data(); }
  T* end() { return elements_.data() + elements_.size(); }
  const T* begin() const { return elements_.data(); }
  const T* end() const { return elements_.data() + elements_.size(); }

 private:
  std::vector<T> elements_;
};

}  // namespace RecordDb
