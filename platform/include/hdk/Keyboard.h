// The handheld's keyboard layout (US): which character a key types, with or
// without shift, and which key types a character. TranslateMessage uses the
// first; whoever types text as key presses (a test, the display) the second.
#pragma once

#include <optional>

#include "win32/types.h"

namespace hdk::keyboard {

struct KeyStroke {
  UINT virtualKey;
  bool shift;
};

std::optional<WCHAR> characterOf(UINT virtualKey, bool shift);
// Null for a character no key types (it comes from the input panel).
std::optional<KeyStroke> keyFor(WCHAR c);

}  // namespace hdk::keyboard
