#include "StatisticsText.h"

#include "win32/locale.h"

namespace linkpanel {

std::u16string thousandSeparator() {
  WCHAR text[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, text, 8) <= 0) return u",";
  return text;
}

std::u16string groupedNumber(int64_t value, std::u16string_view separator) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::u16string digits;
  int inGroup = 0;
  do {
    if (inGroup == 3) {
      digits.insert(0, separator);
      inGroup = 0;
    }
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
    ++inGroup;
  } while (magnitude != 0);
  if (negative) digits.insert(digits.begin(), u'-');
  return digits;
}

std::u16string bytesText(int64_t value, std::u16string_view separator, std::u16string_view bytes) {
  return groupedNumber(value, separator) + u" " + std::u16string(bytes);
}

std::u16string clockText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  auto two = [](int64_t n) {
    std::u16string text;
    if (n < 10) text += u'0';
    for (char c : std::to_string(n)) text += static_cast<char16_t>(c);
    return text;
  };
  return two(seconds / 3600) + u":" + two(seconds / 60 % 60) + u":" + two(seconds % 60);
}

std::u16string secondsText(int64_t seconds, std::u16string_view separator, std::u16string_view unit) {
  return u"(" + groupedNumber(seconds, separator) + u" " + std::u16string(unit) + u")";
}

std::u16string throughputText(int64_t sent, int64_t received, std::u16string_view separator,
                              std::u16string_view unit) {
  return groupedNumber(sent, separator) + u"/" + groupedNumber(received, separator) + u" " + std::u16string(unit);
}

int logRow(int count, int index) { return count - index - 1; }

}  // namespace linkpanel
