#include "FileTime.h"

#include "hdk/Clock.h"

namespace hdk::files {
namespace {
// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr uint64_t kUnixEpochTicks = 116444736000000000ull;
}  // namespace

uint64_t toTicks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME fromTicks(uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

FILETIME fromTimespec(const timespec& time) {
  int64_t ticks = static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
  return fromTicks(static_cast<uint64_t>(ticks + static_cast<int64_t>(kUnixEpochTicks)));
}

timespec toTimespec(const FILETIME& time) {
  int64_t ticks = static_cast<int64_t>(toTicks(time)) - static_cast<int64_t>(kUnixEpochTicks);
  timespec out;
  out.tv_sec = ticks / 10000000;
  out.tv_nsec = (ticks % 10000000) * 100;
  if (out.tv_nsec < 0) {
    out.tv_nsec += 1000000000;
    out.tv_sec -= 1;
  }
  return out;
}

FILETIME now() {
  // The layer's clock, so that file times follow a stepped clock in tests.
  return fromTicks(hdk::clock::systemTime());
}

}  // namespace hdk::files
