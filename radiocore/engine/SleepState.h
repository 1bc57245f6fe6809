// What the unsolicited port's serial events tell about the handheld's sleep:
// whether it announced its suspend, how it woke, and whether the modem must be
// taken out of text input with an escape first. One global object; it moves
// the driver between suspended and running.
#pragma once

#include <atomic>

#include "AtStreamListener.h"
#include "win32/types.h"

class SleepState {
 public:
  static SleepState& get();

  // After every wait for serial events of the unsolicited port: the wait's
  // failure, or the events it reported.
  void update(bool waitFailed, DWORD mask, AtStreamListener& listener = AtStreamListener::library());

  bool isAsleep() const { return asleep_; }
  bool takeWakeSeen() { return wakeSeen_.exchange(false); }
  bool takeEscapeRequest() { return escapeRequested_.exchange(false); }
  void requestEscape() { escapeRequested_ = true; }
  // A call has ended: a wake-up by a ring or data is over (status 9).
  void endRingWake(AtStreamListener& listener = AtStreamListener::library());
  void reset();

 private:
  std::atomic<bool> asleep_{false};
  std::atomic<bool> wokenByRingOrData_{false};
  std::atomic<bool> wakeSeen_{false};
  std::atomic<bool> escapeRequested_{false};
};
