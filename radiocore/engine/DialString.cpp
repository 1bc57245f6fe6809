#include "DialString.h"

#include "AtStream.h"
#include "win32/strings.h"

namespace {

constexpr char kKeypad[] = "22233344455566677778889999";
constexpr int kAnsiBuffer = 24;

}  // namespace

void normalizeDialString(WCHAR* destination, const WCHAR* source) {
  int copied = 0;
  for (const WCHAR* c = source; c != nullptr && *c != 0 && copied < kMaxDialString; ++c) {
    WCHAR kept = 0;
    if ((*c >= u'0' && *c <= u'9') || *c == u'#') {
      kept = *c;
    } else if (*c == u'+' && copied == 0) {
      kept = *c;
    } else if (*c >= u'A' && *c <= u'Z') {
      kept = static_cast<WCHAR>(kKeypad[*c - u'A']);
    } else if (*c >= u'a' && *c <= u'z') {
      kept = static_cast<WCHAR>(kKeypad[*c - u'a']);
    }
    if (kept != 0) destination[copied++] = kept;
  }
  destination[copied] = 0;
}

void writeAnsiText(const WCHAR* text, AtStream& stream) {
  char buffer[kAnsiBuffer] = {};
  int length = 0;
  while (text != nullptr && text[length] != 0 && length < kAnsiBuffer - 1) ++length;
  if (length > 0) WideCharToMultiByte(CP_OEMCP, 0, text, length, buffer, length, nullptr, nullptr);
  stream.writeText(buffer);
}

void dialStringHook(const WCHAR*) {}
