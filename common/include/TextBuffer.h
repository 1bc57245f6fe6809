// Writing into the fixed buffers the utility functions return: a text that
// does not fit leaves the buffer empty rather than cut short, since a cut
// path would name another file.
#pragma once

#include <cstddef>

#include "win32/types.h"

namespace common {

void copyText(WCHAR* buffer, size_t capacity, const WCHAR* text);
// wsprintf's format language.
void formatText(WCHAR* buffer, size_t capacity, const WCHAR* format, ...);

}  // namespace common
