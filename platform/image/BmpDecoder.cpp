#include "BmpDecoder.h"

#include "hdk/Dib.h"

namespace hdk::image {
namespace {

constexpr size_t kFileHeaderSize = 14;

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

}  // namespace

bool looksLikeBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

std::string decodeBmp(const uint8_t* data, size_t size, SizeLimit limit, DecodedImage& out) {
  if (!looksLikeBmp(data, size) || size < kFileHeaderSize) return "not a BMP file";
  uint32_t pixelOffset = le32(data + 10);
  dib::Layout layout;
  std::string why = dib::parseHeader(data + kFileHeaderSize, size - kFileHeaderSize, layout);
  if (!why.empty()) return "BMP refused: " + why;
  if ((limit.maxWidth > 0 && layout.width > limit.maxWidth) || (limit.maxHeight > 0 && layout.height > limit.maxHeight) ||
      static_cast<int64_t>(layout.width) * layout.height > kMaxPixels) {
    return "BMP too large";
  }
  if (pixelOffset < kFileHeaderSize + layout.headerBytes || pixelOffset > size ||
      size - pixelOffset < layout.imageBytes()) {
    return "BMP refused: pixels truncated";
  }
  const uint8_t* bits = data + pixelOffset;
  out.width = layout.width;
  out.height = layout.height;
  out.monochrome = layout.monochrome();
  out.pixels.resize(static_cast<size_t>(layout.width) * layout.height);
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      out.pixels[static_cast<size_t>(y) * layout.width + x] = dib::readPixel(layout, bits, x, y);
    }
  }
  return {};
}

}  // namespace hdk::image
