// What the unsolicited port's serial events tell about the handheld's sleep:
// whether it announced its suspend, how it woke, and whether the modem must be
// taken out of text input with an escape first. One global object.
//
// Built so far: the flags and their accessors. Their updates from the serial
// events come with the unsolicited reader.
#pragma once

#include <atomic>

class SleepState {
 public:
  static SleepState& get();

  bool isAsleep() const { return asleep_; }
  bool takeWakeSeen() { return wakeSeen_.exchange(false); }
  bool takeEscapeRequest() { return escapeRequested_.exchange(false); }
  void requestEscape() { escapeRequested_ = true; }
  void reset();
  // A call has ended: when the modem had woken the handheld with a ring or
  // data, the device checks the SIM again (status 9).
  void endRingWake();

 private:
  std::atomic<bool> asleep_{false};
  std::atomic<bool> wokenByRingOrData_{false};
  std::atomic<bool> wakeSeen_{false};
  std::atomic<bool> escapeRequested_{false};
};
