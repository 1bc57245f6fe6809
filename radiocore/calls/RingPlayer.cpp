#include "RingPlayer.h"

#include "AtCommandsVibrate.h"
#include "Command.h"
#include "MainPreferencesImpl.h"

RingPlayer::RingPlayer() {
  MainPreferencesImpl* preferences = MainPreferencesImpl::get();
  if (preferences == nullptr) return;
  repeat_ = preferences->getRingRepeat() == 1;
  alertMode_ = preferences->getAlertMode();
  silentAlertMode_ = preferences->getSilentAlertMode();
  if (alertMode_ == kAlertVibrate) {
    Command::submit(new AtCommands::Vibrate(preferences->getVibrationLevel(), !repeat_));
  }
}

RingPlayer::~RingPlayer() {
  if (!silenced_) Command::submit(new AtCommands::Vibrate(0, false));
}

bool RingPlayer::ring() {
  ++ringCount_;
  return repeat_ || ringCount_ == 1;
}
