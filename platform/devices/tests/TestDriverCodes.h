// Private control codes of the test driver.
#pragma once

#include "win32/devices.h"

inline constexpr DWORD kTestRaiseEvents = CTL_CODE(0x8000, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD kTestFail = CTL_CODE(0x8000, 0x801, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD kTestCounters = CTL_CODE(0x8000, 0x802, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD kTestContext = CTL_CODE(0x8000, 0x803, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr DWORD kTestErrorCode = 0x20000001;

struct TestCounters {
  DWORD opens;
  DWORD closes;
  DWORD powerDowns;
  DWORD powerUps;
  DWORD lastPowerEvent;  // 1 down, 2 up
  DWORD exitNotices;
  DWORD exitedProcess;
};
