// The lines of a multi-line edit control's text: hard breaks ("\r\n", or a
// lone "\n") end a line, and with wrapping a line also ends after the last
// word that fits the width (a word longer than the width is cut between
// characters). Pure: widths come from the caller's measure.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hdk::user::controls {

struct EditLine {
  size_t start = 0;   // index of the line's first character in the text
  size_t length = 0;  // characters on the line, without its break
};

// The x offset after each character of a piece of text (size() entries).
using MeasureExtents = std::function<std::vector<int>(std::u16string_view)>;

// At least one line, also for an empty text. A width of 0 or less wraps nothing.
std::vector<EditLine> layoutEditLines(std::u16string_view text, int width, const MeasureExtents& measure);
// The line a character index is on: the last line starting at or before it.
size_t lineOfIndex(const std::vector<EditLine>& lines, size_t index);

}  // namespace hdk::user::controls
