// The text form of channel and language lists ("0,1,5,320-478,922") and the
// merge that keeps a list free of overlapping or touching ranges.
#pragma once

#include <string>
#include <vector>

#include "Range.h"

namespace RangeList {

// Each range's first value, and "-" with its last when it holds more than one.
std::string write(const std::vector<Utilities::Range>& ranges);

// Any malformed element gives the empty list.
std::vector<Utilities::Range> parse(const std::string& text);

// Joins the range into every range it overlaps or touches; appended at the end
// when it joins none. The list's order is otherwise kept.
void merge(std::vector<Utilities::Range>& ranges, const Utilities::Range& range);

// The number of values the ranges span together (overlaps counted twice).
long long totalSize(const std::vector<Utilities::Range>& ranges);

}  // namespace RangeList
