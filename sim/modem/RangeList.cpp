#include "modem/RangeList.h"

namespace hdk::sim {
namespace {

bool number(const std::string& text, std::size_t& i, long& out) {
  const std::size_t start = i;
  out = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 6) out = out * 10 + (text[i++] - '0');
  return i > start;
}

}  // namespace

bool applyRangeList(const std::string& text, std::vector<bool>& set, bool value) {
  std::vector<std::pair<long, long>> ranges;
  std::size_t i = 0;
  while (i < text.size()) {
    long first = 0, last = 0;
    if (!number(text, i, first)) return false;
    last = first;
    if (i < text.size() && text[i] == '-') {
      ++i;
      if (!number(text, i, last)) return false;
    }
    if (first > last || last >= static_cast<long>(set.size())) return false;
    ranges.emplace_back(first, last);
    if (i < text.size() && text[i++] != ',') return false;
  }
  for (const auto& [first, last] : ranges) {
    for (long v = first; v <= last; ++v) set[static_cast<std::size_t>(v)] = value;
  }
  return true;
}

std::string formatRangeList(const std::vector<bool>& set) {
  std::string text;
  std::size_t v = 0;
  while (v < set.size()) {
    if (!set[v]) {
      ++v;
      continue;
    }
    std::size_t end = v;
    while (end + 1 < set.size() && set[end + 1]) ++end;
    if (!text.empty()) text += ",";
    text += std::to_string(v);
    if (end > v) text += "-" + std::to_string(end);
    v = end + 1;
  }
  return text;
}

}  // namespace hdk::sim
