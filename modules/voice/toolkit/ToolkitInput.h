// What the SIM toolkit dialog does to typed input before it shows or sends
// it: characters the SIM does not accept are taken out, and line breaks
// become spaces.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct FilteredInput {
  std::u16string text;
  // Where the caret goes: after the same kept characters as before.
  size_t caret = 0;
  bool removed = false;
};

// Takes out every character `accepts` refuses. Each one taken out before the
// selection's end moves that end back by one, wherever it stood (a paste
// may bring refused characters anywhere before the caret).
FilteredInput FilterToolkitInput(std::u16string_view text, size_t selectionEnd,
                                 const std::function<bool(char16_t)>& accepts);

// "\r\n" becomes one space, then every other carriage return or line feed a
// space: the SIM takes one line.
std::u16string FlattenToolkitInput(std::u16string_view text);
