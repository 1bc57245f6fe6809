#include "EditLayout.h"

#include <algorithm>

namespace hdk::user::controls {
namespace {

void wrapParagraph(std::u16string_view text, size_t offset, size_t end, int width, const MeasureExtents& measure,
                   std::vector<EditLine>& lines) {
  if (width <= 0 || offset == end) {
    lines.push_back({offset, end - offset});
    return;
  }
  std::vector<int> extents = measure(text.substr(offset, end - offset));
  size_t start = 0;  // within the paragraph
  size_t size = end - offset;
  while (start < size) {
    int base = start == 0 ? 0 : extents[start - 1];
    size_t fit = start;
    while (fit < size && extents[fit] - base <= width) ++fit;
    if (fit == size) {
      lines.push_back({offset + start, size - start});
      return;
    }
    // Break after the last space that fits; spaces after it stay on the line.
    size_t cut = fit;
    while (cut > start && text[offset + cut - 1] != u' ') --cut;
    if (cut == start) {
      cut = std::max(fit, start + 1);  // no space: cut the word
    } else {
      while (cut < size && text[offset + cut] == u' ') ++cut;
    }
    lines.push_back({offset + start, cut - start});
    start = cut;
  }
}

}  // namespace

std::vector<EditLine> layoutEditLines(std::u16string_view text, int width, const MeasureExtents& measure) {
  std::vector<EditLine> lines;
  size_t start = 0;
  while (true) {
    size_t newline = text.find(u'\n', start);
    size_t end = newline == std::u16string_view::npos ? text.size() : newline;
    size_t contentEnd = end > start && text[end - 1] == u'\r' && newline != std::u16string_view::npos ? end - 1 : end;
    wrapParagraph(text, start, contentEnd, width, measure, lines);
    if (newline == std::u16string_view::npos) break;
    start = newline + 1;
  }
  return lines;
}

size_t lineOfIndex(const std::vector<EditLine>& lines, size_t index) {
  size_t line = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].start <= index) line = i;
  }
  return line;
}

}  // namespace hdk::user::controls
