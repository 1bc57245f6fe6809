// Moments of the class library: CTime counts seconds since 1 January 1970
// (UTC) and shows them in local time; COleDateTime counts days (and their
// fractions) since 30 December 1899 in local time, as the date pickers
// exchange them. Both take the handheld's clock and time zone.
#pragma once

#include <cstdint>

#include "win32/types.h"

class CTime {
 public:
  CTime() = default;
  explicit CTime(int64_t seconds) : m_time(seconds) {}
  // A local date and time.
  CTime(int year, int month, int day, int hour, int minute, int second);
  explicit CTime(const SYSTEMTIME& local);
  explicit CTime(const FILETIME& utc);
  static CTime GetCurrentTime();

  int64_t GetTime() const { return m_time; }
  // The local calendar fields; false for a moment before 1601.
  bool GetAsSystemTime(SYSTEMTIME& local) const;
  int GetYear() const { return field(&SYSTEMTIME::wYear); }
  int GetMonth() const { return field(&SYSTEMTIME::wMonth); }
  int GetDay() const { return field(&SYSTEMTIME::wDay); }
  int GetHour() const { return field(&SYSTEMTIME::wHour); }
  int GetMinute() const { return field(&SYSTEMTIME::wMinute); }
  int GetSecond() const { return field(&SYSTEMTIME::wSecond); }
  int GetDayOfWeek() const { return field(&SYSTEMTIME::wDayOfWeek) + 1; }  // 1 = Sunday

  bool operator==(const CTime& other) const { return m_time == other.m_time; }
  bool operator<(const CTime& other) const { return m_time < other.m_time; }

 private:
  int field(WORD SYSTEMTIME::*member) const;
  int64_t m_time = 0;
};

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  explicit COleDateTime(double days) : m_dt(days) {}
  COleDateTime(int year, int month, int day, int hour, int minute, int second);
  explicit COleDateTime(const SYSTEMTIME& local);
  explicit COleDateTime(const CTime& time);
  static COleDateTime GetCurrentTime();

  // False (and status invalid) for fields that name no moment.
  bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
  bool GetAsSystemTime(SYSTEMTIME& local) const;
  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;

  double m_dt = 0;
  DateTimeStatus m_status = valid;
};
