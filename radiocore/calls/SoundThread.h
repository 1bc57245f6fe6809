// Plays one sound file on a thread of its own, again after each pause while
// asked to repeat, until stopped or until no call rings any more. When the
// handheld is silent (wave volume 0) or the file cannot be played, it can
// start the jacket's vibrator instead.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "win32/types.h"

class SoundThread {
 public:
  SoundThread() = default;
  ~SoundThread() { stop(); }
  SoundThread(const SoundThread&) = delete;
  SoundThread& operator=(const SoundThread&) = delete;

  struct Settings {
    std::u16string fileName;
    bool repeat = false;
    DWORD pauseMs = 2048;
    DWORD volume = 0;
    bool vibrateIfSilent = false;
    bool vibrateRepeat = false;
    int vibrationLevel = 50;
  };
  // False when the sound could not be started.
  bool start(const Settings& settings);
  // Cuts the sound and waits for the thread to end.
  void stop();
  // Whether the sound's thread still runs: it ends by itself after a sound
  // that does not repeat, or once no call rings.
  bool isPlaying() const { return thread_.joinable() && !finished_; }

  // Whether a call still rings; the phone publishes it on every change of
  // the call table.
  static void setRinging(bool ringing);

  static constexpr int kMaxFileName = 259;

 private:
  void play();
  void vibrate(bool on);

  Settings settings_;
  bool vibrating_ = false;
  std::thread thread_;
  std::atomic<bool> finished_{true};
  HANDLE stopEvent_ = nullptr;
};
