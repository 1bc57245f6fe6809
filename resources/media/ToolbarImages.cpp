#include "ToolbarImages.h"

#include "LittleEndian.h"

namespace hdk::media {
namespace {

uint8_t greyIndex(char c) {
  switch (c) {
    case '#': return 0;
    case 'o': return 1;
    case '+': return 2;
    default: return 3;
  }
}

const std::vector<std::string> kHandsetUp = {
    "................", "..##............", ".####...........", ".#####..........",
    ".####...........", "..###...........", "...##...........", "...###..........",
    "....###.........", ".....###...##...", "......####.###..", ".......#######..",
    "........######..", "..........###...", "................", "................"};

const std::vector<std::string> kHandsetDown = {
    "................", "................", "................", "................",
    ".....######.....", "..############..", ".##############.", ".####......####.",
    ".###........###.", ".##..........##.", "................", "................",
    "................", "................", "................", "................"};

}  // namespace

const std::vector<GreyPicture>& carriedPictures() {
  static const std::vector<GreyPicture> pictures = {
      {"Call", kHandsetUp},
      {"Hang-up2", kHandsetDown},
      {"ToolbarEndEnabled",
       {"................", "................", "................", "................",
        ".....oooooo.....", "..oooooooooooo..", ".oo##########oo.", ".o##o......o##o.",
        ".o#o........o#o.", ".oo..........oo.", "................", "......#..#......",
        ".......##.......", ".......##.......", "......#..#......", "................"}},
      {"ToolbarGainEnabled",
       {"................", "......####......", ".....##++##.....", ".....#++++#.....",
        ".....#++++#.....", ".....#++++#.....", "...#.#++++#.#...", "...#.##++##.#...",
        "...##.####.##...", "....##....##....", ".....######.....", ".......##.......",
        ".......##.......", ".....######.....", "................", "................"}},
      {"ToolbarLouderEnabled",
       {"................", "......#.........", ".....##.....#...", "....###..#...#..",
        ".####o#...#..#..", ".#oooo#.#..#..#.", ".#oooo#.#..#..#.", ".#oooo#.#..#..#.",
        ".#oooo#.#..#..#.", ".####o#...#..#..", "....###..#...#..", ".....##.....#...",
        "......#.........", "................", "................", "................"}},
      {"ToolbarRedialEnabled",
       {"................", ".....######.....", "...##......##...", "..#..........#..",
        ".#............#.", ".#............#.", "#..............#", "#..............#",
        "#..............#", "#.........#....#", ".#.......###..#.", ".#......#####..#",
        "..#.......#...#.", "...##.......##..", ".....######.....", "................"}},
      {"ToolbarSofterEnabled",
       {"................", "......#.........", ".....##.........", "....###.........",
        ".####o#...#.....", ".#oooo#.#..#....", ".#oooo#.#..#....", ".#oooo#.#..#....",
        ".#oooo#.#..#....", ".####o#...#.....", "....###.........", ".....##.........",
        "......#.........", "................", "................", "................"}},
      {"ToolbarSpeedDialEnabled",
       {"................", ".........###....", "........###.....", ".......###......",
        "......###.......", ".....#######....", "........###.....", ".......###......",
        "......###.......", ".....###........", "....##..........", "...#............",
        "..#.....++.++.++", "........++.++.++", "................", "................"}},
      {"ToolbarTalkEnabled", kHandsetUp},
  };
  return pictures;
}

std::vector<uint8_t> twoBitBitmap(const GreyPicture& picture) {
  const uint32_t stride = ((kImageSize * 2 + 31) / 32) * 4;
  const uint32_t paletteBytes = 4 * 4;
  const uint32_t pixelOffset = 14 + 40 + paletteBytes;
  const uint32_t imageBytes = stride * kImageSize;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, pixelOffset + imageBytes);
  put32(out, 0);
  put32(out, pixelOffset);
  put32(out, 40);
  put32(out, kImageSize);
  put32(out, kImageSize);  // positive: bottom row first
  put16(out, 1);
  put16(out, 2);
  put32(out, 0);  // uncompressed
  put32(out, imageBytes);
  put32(out, 2835);  // 72 dots an inch
  put32(out, 2835);
  put32(out, 4);
  put32(out, 4);
  for (uint8_t grey : {0x00, 0x55, 0xAA, 0xFF}) {
    out.insert(out.end(), {grey, grey, grey, 0});
  }
  for (int y = kImageSize - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < kImageSize; ++x) {
      const std::string* line = static_cast<size_t>(y) < picture.rows.size() ? &picture.rows[y] : nullptr;
      const char c = line && static_cast<size_t>(x) < line->size() ? (*line)[x] : '.';
      row[x / 4] |= static_cast<uint8_t>(greyIndex(c) << (6 - 2 * (x % 4)));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace hdk::media
