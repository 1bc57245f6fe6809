// The alert of one ringing call: counts the rings, plays the ring tone and
// drives the jacket's vibrator as the user's alert settings say. Destroying it (the call was
// answered or ended) switches the vibrator off.
#pragma once

#include <string>

#include "SoundThread.h"

class RingPlayer {
 public:
  RingPlayer();
  ~RingPlayer();
  RingPlayer(const RingPlayer&) = delete;
  RingPlayer& operator=(const RingPlayer&) = delete;

  // One more ring; true when it alerts (every ring with a repeating tone,
  // only the first one otherwise).
  bool ring();
  int getRingCount() const { return ringCount_; }
  // Mode 1 plays the tone.
  void startTone(int mode);
  // Destruction then leaves the vibrator alone.
  void silence() { silenced_ = true; }

  static constexpr int kAlertTone = 1;
  static constexpr int kAlertVibrate = 2;

 private:
  int ringCount_ = 0;
  bool repeat_ = false;
  int alertMode_ = kAlertTone;
  int silentAlertMode_ = 0;
  bool silenced_ = false;
  int vibrationLevel_ = 50;
  DWORD waveVolume_ = 0;
  std::u16string toneName_;
  SoundThread sound_;
};
