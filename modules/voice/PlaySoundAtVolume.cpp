// The module's sound routine: a file or a beep at a volume in percent, the
// wave volume put back afterwards.
#include "Phone.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "win32/kernel.h"
#include "win32/sound.h"

uint16_t VolumeLevel(int volume) {
  if (volume <= 0) return 0x0000;
  if (volume <= 20) return 0x3333;
  if (volume <= 40) return 0x6666;
  if (volume <= 60) return 0x9999;
  if (volume <= 80) return 0xCCCC;
  return 0xFFFF;
}

namespace {

DWORD BothChannels(uint16_t level) { return (static_cast<DWORD>(level) << 16) | level; }

void BeepAndPause() {
  MessageBeep(0);
  Sleep(200);
}

// A sound asked to play in the background would still be playing when the
// old volume comes back, and would be heard at that volume: it plays to its
// end here instead, so it is heard at the volume asked for.
DWORD Foreground(DWORD flags) { return flags & ~static_cast<DWORD>(SND_ASYNC); }

}  // namespace

void PlaySoundAtVolume(int volume, LPCWSTR file, DWORD flags) {
  DWORD previous = 0;
  if (waveOutGetVolume(nullptr, &previous) != MMSYSERR_NOERROR) return;
  const DWORD wanted = BothChannels(VolumeLevel(volume));
  const bool hasFile = file && file[0];
  if (previous == wanted) {
    if (hasFile) {
      PlaySoundW(file, nullptr, flags);
    } else {
      BeepAndPause();
    }
    return;
  }
  waveOutSetVolume(nullptr, wanted);
  if (hasFile) {
    PlaySoundW(file, nullptr, Foreground(flags));
  } else if (volume == 100 && GSM::Phone::getSpeakerVolume() == 100) {
    waveOutSetVolume(nullptr, BothChannels(0x9999));
    PlaySoundW(LoadText(IDS_ALARM_SOUND), nullptr, SND_SYNC);
  } else {
    BeepAndPause();
  }
  waveOutSetVolume(nullptr, previous);
}
