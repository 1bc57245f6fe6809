// PlaySoundW, MessageBeep and the wave volume over the handheld's sound log.
#include <fstream>
#include <iterator>

#include "CePaths.h"
#include "SoundFiles.h"
#include "hdk/Text.h"
#include "WaveFile.h"
#include "hdk/Clock.h"
#include "win32/errors.h"
#include "win32/resources.h"
#include "win32/sound.h"

using hdk::sound::PlayedSound;

namespace {

struct FoundSound {
  std::u16string name;
  std::vector<uint8_t> bytes;
};

std::optional<FoundSound> fileSound(std::u16string_view name) {
  // A bare name is one of the handheld's sounds in \Windows.
  std::u16string cePath = name.find(u'\\') == std::u16string_view::npos ? u"\\Windows\\" + std::u16string(name)
                                                                        : std::u16string(name);
  std::ifstream in(hdk::resources::hostPathForCePath(cePath), std::ios::binary);
  if (!in) return std::nullopt;
  return FoundSound{cePath, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

std::optional<FoundSound> resourceSound(LPCWSTR name, HMODULE module) {
  HRSRC resource = FindResourceW(module, name, u"WAVE");
  if (!resource) return std::nullopt;
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
  std::u16string label = IS_INTRESOURCE(name) ? u"#" + hdk::fromUtf8(std::to_string(
                                                          reinterpret_cast<ULONG_PTR>(name)))
                                              : std::u16string(name);
  return FoundSound{label, {data, data + SizeofResource(module, resource)}};
}

void record(PlayedSound::Kind kind, std::u16string name, DWORD flags, DWORD lengthMs) {
  hdk::sound::appendPlayedSound({kind, std::move(name), flags, hdk::sound::currentVolume(), lengthMs});
}

}  // namespace

BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
  if (!sound || (flags & SND_PURGE)) {
    record(PlayedSound::Stop, {}, flags, 0);
    return TRUE;
  }
  std::optional<FoundSound> found;
  if ((flags & SND_RESOURCE) == SND_RESOURCE) {
    found = resourceSound(sound, module);
  } else if (flags & SND_MEMORY) {
    // The caller's WAVE image: its RIFF size says how far it goes.
    const auto* image = reinterpret_cast<const uint8_t*>(sound);
    DWORD riffSize = image[4] | (image[5] << 8) | (image[6] << 16) | (static_cast<DWORD>(image[7]) << 24);
    found = FoundSound{u"<memory>", {image, image + 8 + riffSize}};
  } else if (!(flags & SND_ALIAS)) {
    found = fileSound(sound);
  }
  // Registry sound aliases are not kept by this handheld, so an alias falls
  // back to the default sound like any sound that cannot be found.
  auto length = found ? hdk::sound::waveLengthMs(found->bytes) : std::nullopt;
  if (!length) {
    if (!(flags & SND_NODEFAULT)) record(PlayedSound::Beep, {}, MB_OK, 0);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  record(PlayedSound::Sound, found->name, flags, *length);
  // A synchronous sound returns when it has played; a looping one only plays
  // asynchronously, as the handheld refuses to wait for it forever.
  if (!(flags & SND_ASYNC) && !(flags & SND_LOOP)) hdk::clock::sleepUntil(hdk::clock::now() + *length);
  return TRUE;
}

BOOL sndPlaySoundW(LPCWSTR sound, UINT flags) { return PlaySoundW(sound, nullptr, flags); }

BOOL MessageBeep(UINT type) {
  record(PlayedSound::Beep, {}, type, 0);
  return TRUE;
}

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
  if (device) return MMSYSERR_INVALHANDLE;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = hdk::sound::currentVolume();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (device) return MMSYSERR_INVALHANDLE;
  return hdk::sound::storeVolume(volume) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}
