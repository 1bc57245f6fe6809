/*
 * Reads the local clock and joins the two 32-bit halves of its FILETIME.
 */
#include "LocalTime.h"

#include "win32/kernel.h"

uint64_t localTimeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME time{};
  SystemTimeToFileTime(&now, &time);
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
