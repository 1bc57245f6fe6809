/*
 * Brings a date text and the local clock to one scale, whole seconds since 1601 as FILETIME counts
 * them, so that two values can be subtracted. No time zone is applied to either side.
 */
#include "MessageDate.h"

#include "win32/kernel.h"

namespace MessageDate {
namespace {

constexpr unsigned long long kFileTimeTicksPerSecond = 10000000ULL;

void skipBlanks(const WCHAR*& at) {
  while (*at == u' ' || *at == u'\t') ++at;
}

// The limit is tested before each multiplication, so value never exceeds 1000009 and cannot
// overflow.
bool readDateNumber(const WCHAR*& at, int& value) {
  skipBlanks(at);
  if (*at < u'0' || *at > u'9') return false;
  value = 0;
  while (*at >= u'0' && *at <= u'9') {
    if (value > 100000) return false;
    value = value * 10 + (*at++ - u'0');
  }
  return true;
}

// Blanks are not skipped here: "14, 23" reads, "14 ,23" does not.
bool expect(const WCHAR*& at, WCHAR separator) {
  if (*at != separator) return false;
  ++at;
  return true;
}

long long secondsOf(const SYSTEMTIME& time, bool& valid) {
  FILETIME fileTime{};
  valid = SystemTimeToFileTime(&time, &fileTime) != 0;
  const unsigned long long ticks = (static_cast<unsigned long long>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  return static_cast<long long>(ticks / kFileTimeTicksPerSecond);
}

}  // namespace

bool parseSeconds(const WCHAR* date, long long& seconds) {
  if (date == nullptr) return false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  const WCHAR* at = date;
  // Reading stops after the minute, so any text behind it is ignored.
  if (!(readDateNumber(at, year) && expect(at, u'-') && readDateNumber(at, month) && expect(at, u'-') &&
        readDateNumber(at, day) && expect(at, u',') && readDateNumber(at, hour) && expect(at, u':') &&
        readDateNumber(at, minute))) {
    return false;
  }
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  bool valid = false;
  // The conversion rejects impossible dates such as month 13; seconds is written even then, so
  // only the return value tells.
  seconds = secondsOf(time, valid);
  return valid;
}

long long nowSeconds() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  bool valid = false;
  return secondsOf(now, valid);
}

}  // namespace MessageDate
