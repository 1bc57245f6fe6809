// One picture of an icon, decoded: colours and where it is opaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hdk::image {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  std::vector<uint8_t> opaque;   // 1 where the icon shows
};

// A picture of an icon file: a DIB with its mask rows, or a PNG (opaque).
// Empty on success, else why it was refused.
std::string decodeIconImage(const uint8_t* data, size_t size, IconImage& out);
// Nearest-pixel scaling.
IconImage scaleIconImage(const IconImage& image, int width, int height);

}  // namespace hdk::image
