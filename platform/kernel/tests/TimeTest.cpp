// FILETIME/SYSTEMTIME conversions; expected values worked out from the
// calendar (100 ns units since 1601-01-01 00:00 UTC, Sunday = 0).
#include <gtest/gtest.h>

#include "TempDevice.h"
#include "hdk/Clock.h"
#include "win32/kernel.h"

namespace {

struct Row {
  uint64_t fileTime;
  SYSTEMTIME time;
};

const Row kRows[] = {
    {0ull, {1601, 1, 1, 1, 0, 0, 0, 0}},
    {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},
    {125911583999990000ull, {1999, 12, 5, 31, 23, 59, 59, 999}},
    {125963012967890000ull, {2000, 2, 2, 29, 12, 34, 56, 789}},
    {134116992000000000ull, {2026, 1, 4, 1, 0, 0, 0, 0}},
};

FILETIME fileTimeOf(uint64_t value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

uint64_t valueOf(const FILETIME& time) { return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

TEST(Time, FileTimeAndSystemTimeConvertBothWays) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.time.wYear);
    FILETIME value = fileTimeOf(row.fileTime);
    SYSTEMTIME out{};
    ASSERT_TRUE(FileTimeToSystemTime(&value, &out));
    EXPECT_EQ(out.wYear, row.time.wYear);
    EXPECT_EQ(out.wMonth, row.time.wMonth);
    EXPECT_EQ(out.wDayOfWeek, row.time.wDayOfWeek);
    EXPECT_EQ(out.wDay, row.time.wDay);
    EXPECT_EQ(out.wHour, row.time.wHour);
    EXPECT_EQ(out.wMinute, row.time.wMinute);
    EXPECT_EQ(out.wSecond, row.time.wSecond);
    EXPECT_EQ(out.wMilliseconds, row.time.wMilliseconds);
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&row.time, &back));
    EXPECT_EQ(valueOf(back), row.fileTime);
  }
}

TEST(Time, InvalidDatesAreRefused) {
  const SYSTEMTIME invalid[] = {
      {2001, 2, 0, 29, 0, 0, 0, 0},   // not a leap year
      {1900, 2, 0, 29, 0, 0, 0, 0},   // century, not a leap year
      {2026, 13, 0, 1, 0, 0, 0, 0},
      {2026, 4, 0, 31, 0, 0, 0, 0},
      {2026, 1, 0, 1, 24, 0, 0, 0},
      {2026, 1, 0, 1, 0, 0, 0, 1000},
      {1600, 12, 0, 31, 0, 0, 0, 0},
  };
  for (const SYSTEMTIME& time : invalid) {
    FILETIME out;
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&time, &out)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  SYSTEMTIME leap{2000, 2, 0, 29, 0, 0, 0, 0};
  FILETIME out;
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &out));
  FILETIME tooLarge{0, 0x80000000u};
  SYSTEMTIME time;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &time));
}

TEST(Time, CompareAndLocalConversionsFollowTheBias) {
  FILETIME early = fileTimeOf(100), late = fileTimeOf(0x100000000ull);
  EXPECT_EQ(CompareFileTime(&early, &late), -1);
  EXPECT_EQ(CompareFileTime(&late, &early), 1);
  EXPECT_EQ(CompareFileTime(&late, &late), 0);

  hdk::clock::setLocalBiasMinutes(60);
  FILETIME utc = fileTimeOf(134116992000000000ull), local{}, back{};
  FileTimeToLocalFileTime(&utc, &local);
  EXPECT_EQ(valueOf(local), 134116992000000000ull + 36000000000ull);
  LocalFileTimeToFileTime(&local, &back);
  EXPECT_EQ(valueOf(back), valueOf(utc));
  hdk::clock::setLocalBiasMinutes(0);
}

TEST(Time, TimeOfDayRunsOnTheManualClockAndCanBeSet) {
  hdk::testing::TempDevice device(hdk::testing::ClockMode::Manual);
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_EQ(now.wYear, 2026);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 0);
  hdk::clock::advance(90061001);  // 1 day, 1 h, 1 min, 1 s and 1 ms
  GetLocalTime(&now);
  EXPECT_EQ(now.wDay, 2);
  EXPECT_EQ(now.wHour, 1);
  EXPECT_EQ(now.wMinute, 1);
  EXPECT_EQ(now.wSecond, 1);
  EXPECT_EQ(now.wMilliseconds, 1);

  SYSTEMTIME set{2027, 6, 0, 15, 8, 30, 0, 0};
  ASSERT_TRUE(SetLocalTime(&set));
  hdk::clock::advance(1500);
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2027);
  EXPECT_EQ(now.wMonth, 6);
  EXPECT_EQ(now.wDayOfWeek, 2);
  EXPECT_EQ(now.wMinute, 30);
  EXPECT_EQ(now.wSecond, 1);
  EXPECT_EQ(now.wMilliseconds, 500);
}

}  // namespace
