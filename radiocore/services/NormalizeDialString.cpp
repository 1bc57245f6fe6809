#include "NormalizeDialString.h"

namespace {
// The ITU-T E.161 keypad key of each letter A to Z.
constexpr char kKeypad[] = "22233344455566677778889999";
}  // namespace

void normalizeDialString(WCHAR* destination, const WCHAR* source) {
  int written = 0;
  for (; source != nullptr && *source != 0 && written < kDialStringSize - 1; ++source) {
    const WCHAR c = *source;
    if ((c >= u'0' && c <= u'9') || c == u'#' || (c == u'+' && written == 0)) {
      destination[written++] = c;
    } else if (c >= u'A' && c <= u'Z') {
      destination[written++] = static_cast<WCHAR>(kKeypad[c - u'A']);
    } else if (c >= u'a' && c <= u'z') {
      destination[written++] = static_cast<WCHAR>(kKeypad[c - u'a']);
    }
  }
  destination[written] = 0;
}
