#include "ClockWatch.h"

#include "TimeFormat.h"
#include "win32/kernel.h"

namespace {

constexpr int64_t kJumpMs = 1001;

}  // namespace

ClockWatch::ClockWatch() : lastTime_(GetFileTimeNow()), lastTick_(GetTickCount()) {}

bool ClockWatch::hasClockJumped() {
  uint64_t now = GetFileTimeNow();
  DWORD tick = GetTickCount();
  int64_t timeMoved = (static_cast<int64_t>(now) - static_cast<int64_t>(lastTime_)) / 10000;
  int64_t ticksMoved = static_cast<DWORD>(tick - lastTick_);
  lastTime_ = now;
  lastTick_ = tick;
  return timeMoved - ticksMoved > kJumpMs;
}
