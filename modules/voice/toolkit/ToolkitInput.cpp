#include "ToolkitInput.h"

#include <algorithm>

FilteredInput FilterToolkitInput(std::u16string_view text, size_t selectionEnd,
                                 const std::function<bool(char16_t)>& accepts) {
  FilteredInput result;
  result.caret = std::min(selectionEnd, text.size());
  const size_t end = result.caret;
  for (size_t i = 0; i < text.size(); ++i) {
    if (accepts(text[i])) {
      result.text += text[i];
      continue;
    }
    result.removed = true;
    if (i < end) --result.caret;
  }
  return result;
}

std::u16string FlattenToolkitInput(std::u16string_view text) {
  std::u16string flat;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      flat += u' ';
      ++i;
    } else {
      flat += c == u'\r' || c == u'\n' ? u' ' : c;
    }
  }
  return flat;
}
