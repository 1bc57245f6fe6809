#include "modem/TimeStamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace hdk::sim {
namespace {

namespace chr = std::chrono;

constexpr chr::sys_days kStampEpoch = chr::sys_days(chr::year(2000) / chr::January / 1);
constexpr int kMaxZoneQuarters = 48;

// Two decimal digits at `at`, or -1.
int stampDigits(std::string_view text, std::size_t at) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::string timeStampText(const TimeStamp& time) {
  const auto seconds = chr::sys_seconds(kStampEpoch) + chr::seconds(time.localSeconds);
  const auto day = chr::floor<chr::days>(seconds);
  const chr::year_month_day date(day);
  const chr::hh_mm_ss clock(seconds - day);
  const int zone = time.zone < 0 ? -time.zone : time.zone;
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02u/%02u,%02d:%02d:%02d%c%02d", static_cast<int>(date.year()) % 100,
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), time.zone < 0 ? '-' : '+', zone % 100);
  return text;
}

std::optional<TimeStamp> parseTimeStamp(std::string_view text) {
  // yy/MM/dd,hh:mm:ss±zz
  if (text.size() != 20 || text[2] != '/' || text[5] != '/' || text[8] != ',' || text[11] != ':' || text[14] != ':' ||
      (text[17] != '+' && text[17] != '-')) {
    return std::nullopt;
  }
  int field[7];
  for (std::size_t i = 0; i < 7; ++i) {
    field[i] = stampDigits(text, i * 3);
    if (field[i] < 0) return std::nullopt;
  }
  const chr::year_month_day date(chr::year(2000 + field[0]), chr::month(static_cast<unsigned>(field[1])),
                                 chr::day(static_cast<unsigned>(field[2])));
  if (!date.ok() || field[3] > 23 || field[4] > 59 || field[5] > 59 || field[6] > kMaxZoneQuarters) return std::nullopt;
  const auto seconds = chr::duration_cast<chr::seconds>(chr::sys_days(date) - kStampEpoch) + chr::hours(field[3]) +
                       chr::minutes(field[4]) + chr::seconds(field[5]);
  return TimeStamp{seconds.count(), text[17] == '-' ? -field[6] : field[6]};
}

TimeStamp hostLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const long offset = local.tm_gmtoff;
  const auto sinceEpoch = chr::sys_seconds(chr::seconds(now)) - chr::sys_seconds(kStampEpoch);
  return TimeStamp{sinceEpoch.count() + offset, static_cast<int>(offset / (15 * 60))};
}

}  // namespace hdk::sim
