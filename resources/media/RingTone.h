// The ring sound the GSM library names ("HDXPhone"): a two-tone warble,
// made here rather than recorded so that the tree holds its source.
#pragma once

#include <cstdint>
#include <vector>

namespace hdk::media {

inline constexpr uint32_t kRingSampleRate = 8000;
inline constexpr uint32_t kRingLengthMs = 2000;

// A RIFF/WAVE file: PCM, 16 bits, mono, kRingSampleRate samples a second,
// kRingLengthMs long: two warbling bursts of 0.8 s, each followed by 0.2 s of
// silence, so that a repeated ring has the rhythm of a telephone bell.
std::vector<uint8_t> ringToneWave();

}  // namespace hdk::media
