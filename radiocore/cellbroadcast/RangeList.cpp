/*
 * Turns channel and language lists from text into half-open ranges and back. The reader builds one
 * element at a time and hands it to the merge at a comma or at the end of the text, so a parsed
 * list holds no two ranges that overlap or touch. The writer and the size count take the list as
 * it stands and join nothing.
 */
#include "RangeList.h"

namespace RangeList {
namespace {

// `end()` is one past the last value, so equality counts as touching: 1-3 ends at 4 and joins a
// range starting at 4, but not one starting at 5.
bool touches(const Utilities::Range& a, const Utilities::Range& b) {
  return !(a.end() < b.first() || b.end() < a.first());
}

}  // namespace

std::string write(const std::vector<Utilities::Range>& ranges) {
  std::string text;
  for (const Utilities::Range& range : ranges) {
    if (!text.empty()) text += ',';
    text += std::to_string(range.first());
    if (range.end() - range.first() != 1) {
      text += '-';
      text += std::to_string(range.end() - 1);
    }
  }
  return text;
}

void merge(std::vector<Utilities::Range>& ranges, const Utilities::Range& range) {
  size_t target = 0;
  while (target < ranges.size() && !touches(ranges[target], range)) ++target;
  if (target == ranges.size()) {
    ranges.push_back(range);
    return;
  }
  ranges[target].merge(range);
  // The list is not sorted, so a widened range may now reach any other one;
  // each one it takes in widens it again, so the scan starts over.
  for (size_t i = 0; i < ranges.size();) {
    if (i == target || !touches(ranges[target], ranges[i])) {
      ++i;
      continue;
    }
    ranges[target].merge(ranges[i]);
    ranges.erase(ranges.begin() + static_cast<long>(i));
    // Erasing an earlier element moves the widened range down by one; without this step `target`
    // would name its neighbour.
    if (i < target) --target;
    i = 0;
  }
}

std::vector<Utilities::Range> parse(const std::string& text) {
  std::vector<Utilities::Range> ranges;
  Utilities::Range current;
  bool dash = false;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      long long value = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so a digit run of any length can overflow neither `value` nor
        // the cast below.
        if (value > 1000000) return {};  // no channel or language is that large
        ++i;
      }
      int32_t number = static_cast<int32_t>(value);
      if (dash) {
        if (number < current.first()) return {};
        // For "320-478" the range holds 320 alone until this widens it to end at 479.
        current.add(number);
        dash = false;
      } else {
        current = Utilities::Range(number);
      }
      continue;
    }
    if (c == '-') {
      if (current.isEmpty()) return {};
      dash = true;
    } else if (c == ',') {
      if (current.isEmpty() || dash) return {};
      merge(ranges, current);
      current = Utilities::Range();
    }
    ++i;
  }
  if (dash) return {};
  // An empty `current` here means an empty text or a trailing comma, and both are accepted: "5,"
  // gives 5.
  if (!current.isEmpty()) merge(ranges, current);
  return ranges;
}

long long totalSize(const std::vector<Utilities::Range>& ranges) {
  long long total = 0;
  for (const Utilities::Range& range : ranges) {
    if (!range.isEmpty()) total += static_cast<long long>(range.end()) - range.first();
  }
  return total;
}

}  // namespace RangeList
