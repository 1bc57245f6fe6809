#include "SleepState.h"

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
