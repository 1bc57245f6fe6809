#pragma once
// Dates and times as the network stamps its messages and +CCLK shows the
// modem's clock: "yy/MM/dd,hh:mm:ss±zz", the local time and its difference
// from UTC in quarters of an hour (27.007 8.15, 23.040 9.2.3.11).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hdk::sim {

struct TimeStamp {
  std::int64_t localSeconds = 0;  // the local time, in seconds since 2000-01-01 00:00
  int zone = 0;                   // quarters of an hour east of UTC

  TimeStamp plusSeconds(std::int64_t seconds) const { return {localSeconds + seconds, zone}; }
};

std::string timeStampText(const TimeStamp& time);
// Nothing unless the text is exactly that form with a real date (years
// 2000-2099), a time of day and a zone within -48...+48.
std::optional<TimeStamp> parseTimeStamp(std::string_view text);
// The computer's clock now, in its own time zone.
TimeStamp hostLocalTime();

}  // namespace hdk::sim
