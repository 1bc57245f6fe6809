// Moments of the class library.
#include <gtest/gtest.h>

#include "TempDevice.h"
#include "afx/CTime.h"
#include "hdk/Clock.h"
#include "win32/kernel.h"

namespace {

TEST(TimeTest, LocalFieldsRoundTripThroughBothForms) {
  hdk::testing::TempDevice device;
  CTime time(2003, 6, 17, 9, 5, 30);
  EXPECT_EQ(time.GetYear(), 2003);
  EXPECT_EQ(time.GetMonth(), 6);
  EXPECT_EQ(time.GetDay(), 17);
  EXPECT_EQ(time.GetHour(), 9);
  EXPECT_EQ(time.GetMinute(), 5);
  EXPECT_EQ(time.GetSecond(), 30);
  EXPECT_EQ(time.GetDayOfWeek(), 3) << "a Tuesday";

  // 30 December 1899 is day 0; 17 June 2003 is day 37789 (counted by hand
  // from the calendar), 09:05:30 the fraction 32730 / 86400.
  COleDateTime date(2003, 6, 17, 9, 5, 30);
  EXPECT_DOUBLE_EQ(date.m_dt, 37789.0 + 32730.0 / 86400.0);
  COleDateTime fromTime(time);
  EXPECT_DOUBLE_EQ(fromTime.m_dt, date.m_dt);
  EXPECT_EQ(date.GetHour(), 9);
  EXPECT_EQ(date.GetMinute(), 5);
  SYSTEMTIME fields{};
  ASSERT_TRUE(date.GetAsSystemTime(fields));
  EXPECT_EQ(CTime(fields), time);
  EXPECT_EQ(COleDateTime(0.0).GetYear(), 1899);
}

TEST(TimeTest, ImpossibleFieldsAreInvalid) {
  hdk::testing::TempDevice device;
  COleDateTime date;
  EXPECT_FALSE(date.SetDateTime(2003, 13, 1, 0, 0, 0));
  EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(date.GetYear(), -1);
  EXPECT_FALSE(date.SetDateTime(2003, 2, 29, 0, 0, 0));
  EXPECT_TRUE(date.SetDateTime(2004, 2, 29, 23, 59, 59));
  EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
}

TEST(TimeTest, NowFollowsTheHandheldsClockAndTimeZone) {
  hdk::testing::TempDevice device(hdk::testing::ClockMode::Manual);
  int32_t bias = hdk::clock::localBiasMinutes();
  hdk::clock::setLocalBiasMinutes(120);
  CTime before = CTime::GetCurrentTime();
  EXPECT_EQ(before.GetTime(), 1767225600) << "the manual clock starts at 2026-01-01 00:00 UTC";
  EXPECT_EQ(before.GetHour(), 2) << "shown in local time";
  hdk::clock::advance(61000);
  EXPECT_EQ(CTime::GetCurrentTime().GetTime() - before.GetTime(), 61);
  COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetHour(), 2);
  EXPECT_EQ(now.GetMinute(), 1);
  EXPECT_EQ(CTime(2026, 1, 1, 2, 1, 1), CTime::GetCurrentTime()) << "local fields name the UTC moment";
  hdk::clock::setLocalBiasMinutes(bias);
}

}  // namespace
