#include "SoundThread.h"

#include "AtCommandsVibrate.h"
#include "win32/kernel.h"
#include "win32/sound.h"

namespace {

std::atomic<bool> ringing{false};

bool readVolume(DWORD& volume) { return waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR; }

// A handheld turned down to silence stays silent.
void setVolumeIfAudible(DWORD volume) {
  DWORD current = 0;
  if (readVolume(current) && current != 0) waveOutSetVolume(nullptr, volume);
}

}  // namespace

void SoundThread::setRinging(bool on) { ringing = on; }

void SoundThread::vibrate(bool on) {
  Command::submit(new AtCommands::Vibrate(on ? settings_.vibrationLevel : 0, !settings_.vibrateRepeat));
}

bool SoundThread::start(const Settings& settings) {
  DWORD volume = 0;
  if (readVolume(volume) && volume == 0 && settings.vibrateIfSilent) {
    settings_ = settings;
    vibrate(true);
    vibrating_ = true;
    return true;
  }
  if (vibrating_) {
    vibrate(false);
    vibrating_ = false;
  }
  if (thread_.joinable()) {
    if (!finished_) return true;
    stop();
  }
  if (stopEvent_ == nullptr) stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stopEvent_ == nullptr) return false;
  settings_ = settings;
  finished_ = false;
  thread_ = std::thread([this] { play(); });
  return true;
}

void SoundThread::play() {
  for (;;) {
    if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0 || !ringing) break;
    DWORD saved = 0;
    const bool read = readVolume(saved);
    setVolumeIfAudible(settings_.volume);
    // A name longer than a path may be (a damaged preference) is a sound that
    // cannot be played, like a missing file.
    const BOOL played = settings_.fileName.size() <= static_cast<size_t>(kMaxFileName) &&
                        PlaySoundW(settings_.fileName.c_str(), nullptr, SND_NOWAIT | SND_NODEFAULT);
    if (read) setVolumeIfAudible(saved);
    if (!played) {
      if (settings_.vibrateIfSilent) vibrate(true);
      break;
    }
    if (!settings_.repeat) break;
    const DWORD waited = WaitForSingleObject(stopEvent_, settings_.pauseMs);
    if (waited == WAIT_OBJECT_0) break;
    if (waited != WAIT_TIMEOUT && waited != WAIT_FAILED) break;
  }
  finished_ = true;
}

void SoundThread::stop() {
  if (thread_.joinable()) {
    SetEvent(stopEvent_);
    PlaySoundW(nullptr, nullptr, 0);
    // The handles stay until the thread has ended: it may still be inside
    // the sound or about to wait on the stop event.
    thread_.join();
  }
  if (stopEvent_ != nullptr) {
    CloseHandle(stopEvent_);
    stopEvent_ = nullptr;
  }
}
