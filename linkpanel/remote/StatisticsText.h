// How the statistics page writes its figures: digits grouped by three with
// the locale's separator, the connected time as a clock and as seconds, and
// the two throughputs as one pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace linkpanel {

// The user's locale's digit-group separator ("," when it has none).
std::u16string thousandSeparator();

std::u16string groupedNumber(int64_t value, std::u16string_view separator);
// "1,234,567 bytes"
std::u16string bytesText(int64_t value, std::u16string_view separator, std::u16string_view bytes);
// "01:02:05"
std::u16string clockText(int64_t seconds);
// "(3,725 seconds)"
std::u16string secondsText(int64_t seconds, std::u16string_view separator, std::u16string_view unit);
// "45/67 byte/s"
std::u16string throughputText(int64_t sent, int64_t received, std::u16string_view separator,
                              std::u16string_view unit);

// The row of the log list that shows record `index` of `count` records:
// the newest record (the highest index) is the first row.
int logRow(int count, int index);

}  // namespace linkpanel
