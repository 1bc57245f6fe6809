// Tick count, Sleep and the time of day, all read from the layer's clock, and
// the FILETIME/SYSTEMTIME conversions (100 ns units since 1601-01-01).
#include <sched.h>

#include <condition_variable>
#include <mutex>

#include "ThreadControl.h"
#include "hdk/Clock.h"
#include "win32/kernel.h"

namespace {

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kTicksPerDay = 86400ull * 1000 * kTicksPerMillisecond;
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr uint64_t kLargestFileTime = 0x7FFFFFFFFFFFFFFFull;

uint64_t toValue(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME toFileTime(uint64_t value) {
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  auto yearOfEra = static_cast<unsigned>(year - era * 400);
  unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  unsigned mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool isLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

int64_t biasTicks() { return static_cast<int64_t>(hdk::clock::localBiasMinutes()) * 60 * 1000 * 10000; }

void toSystemTime(uint64_t value, SYSTEMTIME& out) {
  uint64_t days = value / kTicksPerDay;
  uint64_t rest = value % kTicksPerDay;
  int64_t year;
  unsigned month, day;
  civilFromDays(static_cast<int64_t>(days) - kDaysFrom1601To1970, year, month, day);
  out.wYear = static_cast<WORD>(year);
  out.wMonth = static_cast<WORD>(month);
  out.wDay = static_cast<WORD>(day);
  out.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  uint64_t ms = rest / kTicksPerMillisecond;
  out.wHour = static_cast<WORD>(ms / 3600000);
  out.wMinute = static_cast<WORD>(ms / 60000 % 60);
  out.wSecond = static_cast<WORD>(ms / 1000 % 60);
  out.wMilliseconds = static_cast<WORD>(ms % 1000);
}

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(hdk::clock::now()); }

void Sleep(DWORD milliseconds) {
  hdk::kernel::checkTermination();
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  std::mutex guard;
  std::condition_variable never;
  std::unique_lock lock(guard);
  // Ends early only for TerminateThread (noticed within the clock's polling).
  hdk::clock::waitUntil(never, lock, hdk::clock::deadlineAfter(milliseconds),
                        [] { return hdk::kernel::terminationRequested(); });
  lock.unlock();
  hdk::kernel::checkTermination();
}

void GetSystemTimeAsFileTime(LPFILETIME time) { *time = toFileTime(hdk::clock::systemTime()); }

void GetSystemTime(LPSYSTEMTIME time) { toSystemTime(hdk::clock::systemTime(), *time); }

void GetLocalTime(LPSYSTEMTIME time) {
  toSystemTime(static_cast<uint64_t>(static_cast<int64_t>(hdk::clock::systemTime()) + biasTicks()), *time);
}

BOOL SetSystemTime(const SYSTEMTIME* time) {
  FILETIME value;
  if (!time || !SystemTimeToFileTime(time, &value)) return FALSE;
  hdk::clock::setSystemTime(toValue(value));
  return TRUE;
}

BOOL SetLocalTime(const SYSTEMTIME* time) {
  FILETIME local, utc;
  if (!time || !SystemTimeToFileTime(time, &local) || !LocalFileTimeToFileTime(&local, &utc)) return FALSE;
  hdk::clock::setSystemTime(toValue(utc));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (!fileTime || !systemTime || toValue(*fileTime) > kLargestFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  toSystemTime(toValue(*fileTime), *systemTime);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime) {
  if (!time || !fileTime || time->wYear < 1601 || time->wYear > 30827 || time->wMonth < 1 || time->wMonth > 12 ||
      time->wDay < 1 || time->wDay > daysInMonth(time->wYear, time->wMonth) || time->wHour > 23 ||
      time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = daysFromCivil(time->wYear, time->wMonth, time->wDay) + kDaysFrom1601To1970;
  uint64_t ms = ((static_cast<uint64_t>(time->wHour) * 60 + time->wMinute) * 60 + time->wSecond) * 1000 +
                time->wMilliseconds;
  *fileTime = toFileTime(static_cast<uint64_t>(days) * kTicksPerDay + ms * kTicksPerMillisecond);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  if (!fileTime || !localFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *localFileTime = toFileTime(static_cast<uint64_t>(static_cast<int64_t>(toValue(*fileTime)) + biasTicks()));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  if (!fileTime || !localFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *fileTime = toFileTime(static_cast<uint64_t>(static_cast<int64_t>(toValue(*localFileTime)) - biasTicks()));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  uint64_t a = toValue(*first), b = toValue(*second);
  return a < b ? -1 : a > b ? 1 : 0;
}
