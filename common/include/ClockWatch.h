// Notices when the handheld's clock is set forward: the local time moving
// more than a second further than the tick count did since the last check.
#pragma once

#include <cstdint>

#include "win32/types.h"

class ClockWatch {
 public:
  // Records the current local time and tick count.
  ClockWatch();
  // True when the clock jumped forward by more than 1001 ms since the last
  // check (or construction); every call starts a new interval.
  bool hasClockJumped();

 private:
  uint64_t lastTime_;
  DWORD lastTick_;
};
