#include "Range.h"

#include <algorithm>
#include <cstdint>

namespace Utilities {
namespace {

// The end of a range whose last value is `value`; the largest value has no
// end that a 32-bit range can hold and gives an empty range.
int32_t after(int32_t value) { return value == INT32_MAX ? value : value + 1; }

}  // namespace

Range::Range(int32_t value) : first_(value), end_(after(value)) {}

Range::Range(int32_t first, int32_t end) : first_(first), end_(std::max(first, end)) {}

void Range::add(int32_t value) {
  if (isEmpty()) {
    first_ = value;
    end_ = after(value);
  } else if (value < first_) {
    first_ = value;
  } else if (value >= end_) {
    end_ = after(value);
  }
}

bool Range::remove(int32_t value) {
  if (!contains(value)) return true;
  if (value == first_) {
    ++first_;
  } else if (value == end_ - 1) {
    --end_;
  } else {
    return false;
  }
  return true;
}

void Range::merge(const Range& other) {
  first_ = std::min(first_, other.first_);
  end_ = std::max(end_, other.end_);
}

bool Range::operator==(const Range& other) const {
  if (isEmpty() && other.isEmpty()) return true;
  return first_ == other.first_ && end_ == other.end_;
}

}  // namespace Utilities
