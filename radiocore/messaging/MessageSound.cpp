#include "MessageSound.h"

#include "Preferences.h"
#include "win32/sound.h"

namespace {

// The main preferences' new-message alert mode that plays the sound.
constexpr int kAlertWithSound = 1;

}  // namespace

void playMessageSound() {
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  if (preferences != nullptr && preferences->getMessageAlertMode() == kAlertWithSound &&
      preferences->getMessageSound() != nullptr) {
    PlaySoundW(preferences->getMessageSound(), nullptr, 0);
  }
}
