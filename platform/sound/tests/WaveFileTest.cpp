#include "WaveFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// "fmt " for PCM, 8000 samples/s, mono, 8 bits: byte rate 8000.
const Bytes kFmt = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0};
const Bytes kRiffWave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};

Bytes dataChunk(uint32_t declared, size_t present) {
  return cat({{'d', 'a', 't', 'a'}, le32(declared), Bytes(present, 0x80)});
}

TEST(WaveFile, LengthComesFromByteRateAndData) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<uint32_t> lengthMs;
  };
  const Case cases[] = {
      {"half a second", cat({kRiffWave, kFmt, dataChunk(4000, 4000)}), 500},
      {"odd list chunk before fmt",
       cat({kRiffWave, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}, kFmt, dataChunk(800, 800)}), 100},
      {"data cut by the file end", cat({kRiffWave, kFmt, dataChunk(8000, 2000)}), 250},
      {"not RIFF", cat({{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, kFmt, dataChunk(8, 8)}), std::nullopt},
      {"AVI, not WAVE", cat({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, kFmt}), std::nullopt},
      {"data before fmt", cat({kRiffWave, dataChunk(8, 8), kFmt}), std::nullopt},
      {"fmt cut short", cat({kRiffWave, {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0}}), std::nullopt},
      {"no data", cat({kRiffWave, kFmt}), std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(hdk::sound::waveLengthMs(c.bytes), c.lengthMs) << c.what;
}

}  // namespace
