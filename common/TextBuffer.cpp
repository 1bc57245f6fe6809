#include "TextBuffer.h"

#include <cstdarg>

#include "win32/strings.h"

namespace common {

void copyText(WCHAR* buffer, size_t capacity, const WCHAR* text) { formatText(buffer, capacity, u"%s", text); }

void formatText(WCHAR* buffer, size_t capacity, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int written = _vsnwprintf(buffer, capacity - 1, format, args);
  va_end(args);
  buffer[written < 0 ? 0 : written] = 0;
}

}  // namespace common
