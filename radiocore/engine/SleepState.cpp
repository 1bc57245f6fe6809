#include "SleepState.h"

#include "DeviceStatus.h"
#include "Driver.h"
#include "MultiplexerControlCodes.h"
#include "win32/serial.h"

SleepState& SleepState::get() {
  static SleepState state;
  return state;
}

void SleepState::update(bool waitFailed, DWORD mask, AtStreamListener& listener) {
  wakeSeen_ = false;
  Driver* driver = Driver::get();
  if (waitFailed) {
    // The handheld came back without a modem event: the device restarts.
    if (asleep_.exchange(false)) listener.postDeviceStatus(kStatusWokeWithoutModem, GSM::Result());
    return;
  }
  if (mask & MultiplexerControlCodes::kEventSuspending) {
    if (!asleep_.exchange(true)) {
      if (driver != nullptr) driver->suspend();
      listener.postDeviceStatus(kStatusSuspending, GSM::Result());
    }
    return;
  }
  if (mask == 0 || !asleep_.exchange(false)) return;
  if (mask & (EV_RXCHAR | EV_RING)) {
    wokenByRingOrData_ = true;
    wakeSeen_ = true;
    listener.postDeviceStatus(kStatusRunning, GSM::Result());
    if (driver != nullptr) driver->resume(false);
  } else {
    // Woken by something else: the modem may not have lived through it.
    wokenByRingOrData_ = false;
    if (driver != nullptr) driver->resume(true);
  }
}

void SleepState::endRingWake(AtStreamListener& listener) {
  if (!wokenByRingOrData_.exchange(false)) return;
  wakeSeen_ = false;
  listener.postDeviceStatus(kStatusBackInService, GSM::Result());
}

void SleepState::reset() {
  asleep_ = false;
  wokenByRingOrData_ = false;
  wakeSeen_ = false;
  escapeRequested_ = false;
}
