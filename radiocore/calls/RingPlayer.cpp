/*
 * Copies the ring preferences once, at construction, and may start the vibrator there; each
 * counted ring() then starts the tone from that copy. Destroying the player ends the alert: it
 * stops the sound and, unless silenced, the vibrator.
 */
#include "RingPlayer.h"

#include "AtCommandsVibrate.h"
#include "Command.h"
#include "MainPreferencesImpl.h"

RingPlayer::RingPlayer() {
  MainPreferencesImpl* preferences = MainPreferencesImpl::get();
  if (preferences == nullptr) return;
  repeat_ = preferences->getRingRepeat() == 1;
  vibrationLevel_ = preferences->getVibrationLevel();
  const DWORD level = static_cast<DWORD>(preferences->getRingVolume()) * 65535u / 100u;
  // The same level goes into the low and high 16 bits: volume 50 gives 32767, so 0x7FFF7FFF.
  waveVolume_ = level | level << 16;
  const WCHAR* tone = preferences->getRingTone();
  toneName_ = std::u16string(tone != nullptr ? tone : u"") + u".wav";
  alertMode_ = preferences->getAlertMode();
  silentAlertMode_ = preferences->getSilentAlertMode();
  if (alertMode_ == kAlertVibrate) {
    Command::submit(new AtCommands::Vibrate(preferences->getVibrationLevel(), !repeat_));
  }
}

RingPlayer::~RingPlayer() {
  sound_.stop();
  if (!silenced_) Command::submit(new AtCommands::Vibrate(0, false));
}

bool RingPlayer::ring() {
  ++ringCount_;
  // Without repeat only the first ring sounds. Later ones are still counted but return false, so
  // PhoneImpl signals no ring event for them.
  if (!repeat_ && ringCount_ != 1) return false;
  startTone(alertMode_);
  startTone(silentAlertMode_);
  return true;
}

void RingPlayer::startTone(int mode) {
  if (mode != kAlertTone) return;
  SoundThread::Settings settings;
  settings.fileName = toneName_;
  settings.repeat = repeat_;
  settings.volume = waveVolume_;
  settings.vibrateIfSilent = silentAlertMode_ == kAlertVibrate;
  settings.vibrateRepeat = repeat_;
  settings.vibrationLevel = vibrationLevel_;
  sound_.start(settings);
}
