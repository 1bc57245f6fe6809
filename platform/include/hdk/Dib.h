// Device-independent bitmaps: the header and colour table that precede the
// pixels in BMP files, bitmap resources and the DIB calls. Pure functions over
// bytes; a header that lies about its sizes is refused, never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hdk::dib {

struct Layout {
  int width = 0;
  int height = 0;  // rows, always positive
  bool bottomUp = true;
  int bitsPerPixel = 0;  // 1, 4, 8, 16, 24, 32
  uint32_t compression = 0;
  size_t stride = 0;               // bytes per row, padded to 4
  size_t headerBytes = 0;          // header, masks and colour table
  std::vector<uint32_t> palette;   // 0x00RRGGBB
  uint32_t masks[3] = {0, 0, 0};   // red, green, blue for 16 and 32 bits
  size_t imageBytes() const { return stride * static_cast<size_t>(height); }
  // Two colours, black then white (either order): the bitmap is a mask.
  bool monochrome() const;
};

// Reads the header at `data` (at most `available` bytes). Empty on success,
// else why the header was refused.
std::string parseHeader(const uint8_t* data, size_t available, Layout& out);

// The pixel at (x, y) from the top, as 0x00RRGGBB. `bits` holds imageBytes().
uint32_t readPixel(const Layout& layout, const uint8_t* bits, int x, int y);

}  // namespace hdk::dib
