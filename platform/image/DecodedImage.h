// A decoded picture before it becomes a bitmap: 0x00RRGGBB pixels, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace hdk::image {

struct DecodedImage {
  int width = 0;
  int height = 0;
  bool monochrome = false;  // a black-and-white 1-bit BMP: a mask
  std::vector<uint32_t> pixels;
};

// The most pixels a decoder takes from a file: a larger one is refused before
// its pixels are allocated.
inline constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

struct SizeLimit {
  int maxWidth = 0;   // 0: no limit of the caller's
  int maxHeight = 0;
};

}  // namespace hdk::image
