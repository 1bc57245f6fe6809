#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "RingTone.h"
#include "ToolbarImages.h"
#include "WaveFile.h"

namespace {

uint32_t read32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

int16_t sample(const std::vector<uint8_t>& wave, uint32_t index) {
  return static_cast<int16_t>(wave[44 + 2 * index] | wave[45 + 2 * index] << 8);
}

TEST(RingTone, IsAWaveThePlatformPlaysForTwoSecondsWithTwoBurstsAndPauses) {
  const std::vector<uint8_t> wave = hdk::media::ringToneWave();
  EXPECT_EQ(hdk::sound::waveLengthMs(wave), hdk::media::kRingLengthMs);
  auto loudestIn = [&](uint32_t fromMs, uint32_t toMs) {
    int loudest = 0;
    for (uint32_t i = fromMs * 8; i < toMs * 8; ++i) loudest = std::max(loudest, std::abs(int(sample(wave, i))));
    return loudest;
  };
  EXPECT_GT(loudestIn(100, 700), 10000);
  EXPECT_EQ(loudestIn(805, 995), 0);
  EXPECT_GT(loudestIn(1100, 1700), 10000);
  EXPECT_EQ(loudestIn(1805, 1995), 0);
  EXPECT_LT(loudestIn(0, 1), 200);  // no click at the start
}

TEST(CarriedPictures, AreTwoBitBitmapsOfFourGreysThatShowSomething) {
  const auto& pictures = hdk::media::carriedPictures();
  ASSERT_EQ(pictures.size(), 9u);
  for (const auto& picture : pictures) {
    const std::vector<uint8_t> file = hdk::media::twoBitBitmap(picture);
    ASSERT_GE(file.size(), 70u) << picture.name;
    EXPECT_EQ(std::memcmp(file.data(), "BM", 2), 0);
    EXPECT_EQ(read32(file, 2), file.size()) << picture.name;
    EXPECT_EQ(read32(file, 18), 16u);                           // width
    EXPECT_EQ(read32(file, 22), 16u);                           // height, bottom-up
    EXPECT_EQ(file[28] | file[29] << 8, 2) << picture.name;     // bits a pixel
    EXPECT_EQ(read32(file, 46), 4u);                            // colours used
    EXPECT_EQ(read32(file, 10), 70u);                           // pixels after the four greys
    EXPECT_EQ(file.size(), 70u + 16 * 4);
    std::set<int> greys;
    for (size_t at = 70; at < file.size(); ++at) {
      for (int shift = 0; shift < 8; shift += 2) greys.insert((file[at] >> shift) & 3);
    }
    EXPECT_TRUE(greys.count(0) && greys.count(3)) << picture.name << " is blank";
  }
  // The top-left pixel of the handset is white and the one below it at
  // (2, 1) black: rows are stored bottom-up.
  const std::vector<uint8_t> call = hdk::media::twoBitBitmap(pictures[0]);
  const size_t topRow = 70 + 15 * 4, secondRow = 70 + 14 * 4;
  EXPECT_EQ(call[topRow] >> 6, 3);
  EXPECT_EQ((call[secondRow] >> 2) & 3, 0);
}

}  // namespace
