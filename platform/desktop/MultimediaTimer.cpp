// The multimedia timer on the layer's clock; the periods asked for are
// counted so that each end matches a begin.
#include <atomic>

#include "hdk/Clock.h"
#include "win32/desktop.h"

namespace {
std::atomic<int> periodsInForce{0};
}

UINT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

UINT timeBeginPeriod(UINT period) {
  if (period == 0) return TIMERR_NOCANDO;
  ++periodsInForce;
  return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT period) {
  if (period == 0 || periodsInForce.load() == 0) return TIMERR_NOCANDO;
  --periodsInForce;
  return TIMERR_NOERROR;
}

DWORD timeGetTime() { return DWORD(hdk::clock::now()); }
