// The RIFF WAVE header of a sound: enough to know the sound is one and how
// long it plays.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace hdk::sound {

// Length in milliseconds of the WAVE image, from its "fmt " byte rate and its
// "data" chunk size; nullopt when the bytes are no RIFF WAVE.
std::optional<uint32_t> waveLengthMs(std::span<const uint8_t> bytes);

}  // namespace hdk::sound
