// A half-open range of 32-bit integers, first <= x < end, empty when
// end <= first.
#pragma once

#include <cstdint>

namespace Utilities {

class Range {
 public:
  Range() = default;
  explicit Range(int32_t value);
  // An end below first is raised to first: the range is empty.
  Range(int32_t first, int32_t end);

  int32_t first() const { return first_; }
  int32_t end() const { return end_; }
  bool isEmpty() const { return end_ <= first_; }
  bool contains(int32_t value) const { return first_ <= value && value < end_; }

  // Widens the range to take in the value (an empty range becomes just it).
  void add(int32_t value);
  // Takes the value out when it is the range's first or last; a value inside
  // cannot leave one range without splitting it, so the range stays as it is
  // and false is returned. A value outside the range is not in it: true.
  bool remove(int32_t value);
  // The smallest range that spans both.
  void merge(const Range& other);

  // Empty ranges are all equal.
  bool operator==(const Range& other) const;

 private:
  int32_t first_ = 0;
  int32_t end_ = 0;
};

}  // namespace Utilities
