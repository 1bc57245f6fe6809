#include "WideText.h"

namespace WideText {
namespace {

template <typename Map>
int compareMapped(const WCHAR* first, const WCHAR* second, int count, Map map) {
  for (int i = 0; count < 1 || i < count; ++i) {
    const WCHAR a = map(first[i]);
    const WCHAR b = map(second[i]);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) break;
  }
  return 0;
}

}  // namespace

int length(const WCHAR* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

WCHAR toLower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<WCHAR>(c + 0x20);
  return c;
}

int compare(const WCHAR* first, const WCHAR* second, int count) {
  return compareMapped(first, second, count, [](WCHAR c) { return c; });
}

int compareNoCase(const WCHAR* first, const WCHAR* second, int count) {
  return compareMapped(first, second, count, toLower);
}

}  // namespace WideText
