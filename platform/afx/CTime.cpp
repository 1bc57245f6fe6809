// Moments of the class library over the layer's clock and time zone.
#include "afx/CTime.h"

#include <cmath>

#include "win32/kernel.h"

namespace {

// FILETIME counts 100 ns from 1 January 1601.
constexpr int64_t kTicksPerSecond = 10000000;
// 134774 days of 86400 seconds: 369 years, 89 of them leap years.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
// Day 0 of a COleDateTime: its whole part counts days from there, its fraction the time of day.
constexpr int64_t kDaysFrom1601To1899 = 109205;  // to 30 December 1899
constexpr int64_t kSecondsPerDay = 86400;

int64_t ticksOf(const FILETIME& time) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME fileTimeOf(int64_t ticks) {
  auto value = static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

bool localFields(int year, int month, int day, int hour, int minute, int second, SYSTEMTIME& fields) {
  fields = SYSTEMTIME{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day),
                      static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), 0};
  FILETIME check{};
  // The year is tested as an int because the cast to WORD above wraps: 67137 would pass as 1601.
  // SystemTimeToFileTime then turns down impossible days such as 30 February.
  return year >= 1601 && year <= 30827 && SystemTimeToFileTime(&fields, &check);
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME local{};
  if (localFields(year, month, day, hour, minute, second, local)) *this = CTime(local);
}

CTime::CTime(const SYSTEMTIME& local) {
  FILETIME localTime{}, utc{};
  if (SystemTimeToFileTime(&local, &localTime) && LocalFileTimeToFileTime(&localTime, &utc)) *this = CTime(utc);
}

// Whole seconds only: the division drops the fraction before the count is moved from 1601 to 1970.
CTime::CTime(const FILETIME& utc) : m_time(ticksOf(utc) / kTicksPerSecond - kSecondsFrom1601To1970) {}

CTime CTime::GetCurrentTime() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return CTime(now);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& local) const {
  // A FILETIME cannot hold a moment before 1601.
  if (m_time < -kSecondsFrom1601To1970) return false;
  FILETIME utc = fileTimeOf((m_time + kSecondsFrom1601To1970) * kTicksPerSecond);
  FILETIME localTime{};
  return FileTimeToLocalFileTime(&utc, &localTime) && FileTimeToSystemTime(&localTime, &local);
}

// A date part is read through a pointer to its SYSTEMTIME member; a time that cannot be converted
// gives 0.
int CTime::field(WORD SYSTEMTIME::*member) const {
  SYSTEMTIME local{};
  return GetAsSystemTime(local) ? local.*member : 0;
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& local) {
  FILETIME time{};
  if (!SystemTimeToFileTime(&local, &time)) {
    m_status = invalid;
    return;
  }
  // The local fields are counted as they stand, with no time zone shift. Noon on 1 January 1900 is
  // 216000 seconds past day 0, and 216000 / 86400 gives 2.5.
  int64_t seconds = ticksOf(time) / kTicksPerSecond - kDaysFrom1601To1899 * kSecondsPerDay;
  m_dt = static_cast<double>(seconds) / kSecondsPerDay;
}

COleDateTime::COleDateTime(const CTime& time) {
  SYSTEMTIME local{};
  if (time.GetAsSystemTime(local)) {
    *this = COleDateTime(local);
  } else {
    m_status = invalid;
  }
}

COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  local.wMilliseconds = 0;
  return COleDateTime(local);
}

bool COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME local{};
  if (!localFields(year, month, day, hour, minute, second, local)) {
    // m_dt keeps its old value, so m_status alone tells that the date is bad.
    m_status = invalid;
    return false;
  }
  *this = COleDateTime(local);
  return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& local) const {
  // The rounding below matters: 09:05 is 32700 / 86400, which a double cannot hold exactly, and
  // cutting 32699.99 would read 09:04:59.
  if (m_status != valid || m_dt < -kDaysFrom1601To1899) return false;
  // Rounded to the second, so that 09:05 stored as a fraction reads 09:05.
  auto seconds = static_cast<int64_t>(std::llround(m_dt * kSecondsPerDay)) + kDaysFrom1601To1899 * kSecondsPerDay;
  FILETIME time = fileTimeOf(seconds * kTicksPerSecond);
  return FileTimeToSystemTime(&time, &local);
}

namespace {
int oleField(const COleDateTime& time, WORD SYSTEMTIME::*member) {
  SYSTEMTIME local{};
  // -1 marks failure, as 0 is a real hour, minute and second.
  return time.GetAsSystemTime(local) ? local.*member : -1;
}
}  // namespace

int COleDateTime::GetYear() const { return oleField(*this, &SYSTEMTIME::wYear); }
int COleDateTime::GetMonth() const { return oleField(*this, &SYSTEMTIME::wMonth); }
int COleDateTime::GetDay() const { return oleField(*this, &SYSTEMTIME::wDay); }
int COleDateTime::GetHour() const { return oleField(*this, &SYSTEMTIME::wHour); }
int COleDateTime::GetMinute() const { return oleField(*this, &SYSTEMTIME::wMinute); }
int COleDateTime::GetSecond() const { return oleField(*this, &SYSTEMTIME::wSecond); }
