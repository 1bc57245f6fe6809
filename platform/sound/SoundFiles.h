// Where the handheld keeps its sound state: the log of played sounds and the
// wave volume, shared by every process of the handheld.
#pragma once

#include <filesystem>

#include "hdk/SoundLog.h"

namespace hdk::sound {

std::filesystem::path playedSoundsFile();
std::filesystem::path volumeFile();

// Appends one record; one write per line, so lines of several processes do not
// interleave.
void appendPlayedSound(const PlayedSound& sound);

DWORD currentVolume();
bool storeVolume(DWORD volume);

}  // namespace hdk::sound
