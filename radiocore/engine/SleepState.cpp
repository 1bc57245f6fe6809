#include "SleepState.h"

#include "DeviceStatusEvent.h"

namespace {
constexpr int kStatusBackInService = 9;
}  // namespace

SleepState& SleepState::get() {
  static SleepState state;
  return state;
}

void SleepState::reset() {
  asleep_ = false;
  wokenByRingOrData_ = false;
  wakeSeen_ = false;
  escapeRequested_ = false;
}

void SleepState::endRingWake() {
  if (wokenByRingOrData_.exchange(false)) postDeviceStatusEvent(kStatusBackInService, GSM::Result());
}
