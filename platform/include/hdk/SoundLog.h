// The handheld's log of played sounds: what a speaker would have played, in
// order, with the volume in force. Every process of the handheld appends to
// it; tests read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace hdk::sound {

struct PlayedSound {
  enum Kind { Sound, Beep, Stop } kind = Sound;
  std::u16string name;  // the CE path, "<memory>", or the resource name; empty for beeps and stops
  DWORD flags = 0;      // PlaySoundW flags, or the MessageBeep type
  DWORD volume = 0;     // waveOut volume when it played
  DWORD lengthMs = 0;   // the sound's length (0 for beeps and stops)
  bool operator==(const PlayedSound&) const = default;
};

std::vector<PlayedSound> playedSounds();
void clearPlayedSounds();

// The log's line form; parseLogLine refuses a malformed line.
std::string formatLogLine(const PlayedSound& sound);
std::optional<PlayedSound> parseLogLine(std::string_view line);

}  // namespace hdk::sound
