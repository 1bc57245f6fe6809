#include "RingTone.h"

#include <cmath>
#include <numbers>

#include "LittleEndian.h"

namespace hdk::media {
namespace {

void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

int16_t sampleAt(uint32_t index) {
  const uint32_t ms = index * 1000 / kRingSampleRate;
  const uint32_t inCycle = ms % 1000;
  if (inCycle >= 800) return 0;
  // The tone swaps every 25 ms between two pitches a minor third apart; a
  // 10 ms ramp at each end of a burst keeps the speaker from clicking.
  const double frequency = (inCycle / 25) % 2 == 0 ? 1000.0 : 1200.0;
  const double t = static_cast<double>(index) / kRingSampleRate;
  double envelope = 1.0;
  if (inCycle < 10) envelope = inCycle / 10.0;
  if (inCycle > 790) envelope = (800 - inCycle) / 10.0;
  return static_cast<int16_t>(std::lround(12000.0 * envelope * std::sin(2 * std::numbers::pi * frequency * t)));
}

}  // namespace

std::vector<uint8_t> ringToneWave() {
  const uint32_t samples = kRingSampleRate * kRingLengthMs / 1000;
  const uint32_t dataBytes = samples * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRingSampleRate);
  put32(out, kRingSampleRate * 2);
  put16(out, 2);
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (uint32_t i = 0; i < samples; ++i) put16(out, static_cast<uint16_t>(sampleAt(i)));
  return out;
}

}  // namespace hdk::media
