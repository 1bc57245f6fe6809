#include "DialString.h"

#include "AtStream.h"
#include "win32/strings.h"

namespace {

constexpr int kAnsiBuffer = 24;

}  // namespace

void writeAnsiText(const WCHAR* text, AtStream& stream) {
  char buffer[kAnsiBuffer] = {};
  int length = 0;
  while (text != nullptr && text[length] != 0 && length < kAnsiBuffer - 1) ++length;
  if (length > 0) WideCharToMultiByte(CP_OEMCP, 0, text, length, buffer, length, nullptr, nullptr);
  stream.writeText(buffer);
}

void dialStringHook(const WCHAR*) {}
