// The voice skin's records: short records are refused, and the button
// rectangles follow the format version.
#include <gtest/gtest.h>

#include <vector>

#include "VoiceSkinFormat.h"

namespace {

std::vector<uint8_t> words(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return bytes;
}

TEST(VoiceSkinFormat, RecordsShorterThanTheirWordsAreRefused) {
  const auto line = words({208, 24, 16, 38, 14, 1024, 1, 0x1FF, 2, 3});
  const auto button = words({101, 68, 26, 12, 152});
  EXPECT_FALSE(ParseVoiceSkinLine(line.data(), static_cast<DWORD>(line.size() - 1)));
  EXPECT_FALSE(ParseVoiceSkinButton(button.data(), static_cast<DWORD>(button.size() - 1)));
  EXPECT_FALSE(ParseVoiceSkinVersion(line.data(), 1));
  EXPECT_FALSE(ParseVoiceSkinButton(nullptr, 10));

  const auto parsed = ParseVoiceSkinLine(line.data(), static_cast<DWORD>(line.size()));
  ASSERT_TRUE(parsed);
  const RECT box = parsed->Box();
  EXPECT_EQ(box.left, 16);
  EXPECT_EQ(box.top, 14);
  EXPECT_EQ(box.right, 224);
  EXPECT_EQ(box.bottom, 38);
  // A longer record keeps its leading words (the carried 257 files pad
  // buttons to fourteen).
  const auto padded = words({101, 68, 26, 12, 152, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(ParseVoiceSkinButton(padded.data(), static_cast<DWORD>(padded.size())));
  const auto version = words({-1});
  EXPECT_EQ(ParseVoiceSkinVersion(version.data(), 2), -1);
}

TEST(VoiceSkinFormat, VersionsAndButtonRectangles) {
  for (int v : {255, 259, 0, -1}) EXPECT_FALSE(IsKnownVoiceSkinVersion(v)) << v;
  for (int v : {256, 257, 258}) EXPECT_TRUE(IsKnownVoiceSkinVersion(v)) << v;

  const VoiceSkinButtonRecord sized{{101, 68, 26, 12, 152}};
  const VoiceSkinButton old = MakeVoiceSkinButton(257, sized, SIZE{5, 5});
  EXPECT_EQ(old.rect.left, 12);
  EXPECT_EQ(old.rect.top, 152);
  EXPECT_EQ(old.rect.right, 80);
  EXPECT_EQ(old.rect.bottom, 178);
  EXPECT_EQ(old.releasedFaceId, 0u);

  const VoiceSkinButtonRecord faced{{101, 12, 152, 201, 301}};
  const VoiceSkinButton withMask = MakeVoiceSkinButton(258, faced, SIZE{68, 26});
  EXPECT_EQ(withMask.rect.right, 80);
  EXPECT_EQ(withMask.rect.bottom, 178);
  EXPECT_EQ(withMask.releasedFaceId, 201u);
  EXPECT_EQ(withMask.pressedFaceId, 301u);
  // No mask: an empty rectangle at the corner, which nothing hits.
  const VoiceSkinButton noMask = MakeVoiceSkinButton(258, VoiceSkinButtonRecord{{0, 12, 152, 0, 0}}, std::nullopt);
  EXPECT_EQ(noMask.rect.right, 12);
  EXPECT_EQ(noMask.rect.bottom, 152);

  EXPECT_TRUE(IsButtonPlaced(old, SIZE{240, 268}));
  EXPECT_FALSE(IsButtonPlaced(old, SIZE{79, 268}));
  EXPECT_FALSE(IsButtonPlaced(MakeVoiceSkinButton(257, VoiceSkinButtonRecord{{101, 68, 26, -2, 0}}, {}),
                              SIZE{240, 268}));
}

}  // namespace
