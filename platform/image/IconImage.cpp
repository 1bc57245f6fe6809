#include "IconImage.h"

#include <cstring>

#include "PngDecoder.h"
#include "hdk/Dib.h"

namespace hdk::image {
namespace {

constexpr size_t kHeightField = 8;  // in the DIB header
constexpr int kMaxIconSide = 1024;

}  // namespace

std::string decodeIconImage(const uint8_t* data, size_t size, IconImage& out) {
  if (looksLikePng(data, size)) {
    DecodedImage decoded;
    std::string why = decodePng(data, size, SizeLimit{kMaxIconSide, kMaxIconSide}, decoded);
    if (!why.empty()) return why;
    out.width = decoded.width;
    out.height = decoded.height;
    out.pixels = std::move(decoded.pixels);
    out.opaque.assign(out.pixels.size(), 1);
    return {};
  }
  // The header counts the colour rows and the mask rows together.
  if (size < kHeightField + 4) return "icon picture cut short";
  std::vector<uint8_t> header(data, data + size);
  int32_t both;
  std::memcpy(&both, header.data() + kHeightField, 4);
  int32_t half = both / 2;
  std::memcpy(header.data() + kHeightField, &half, 4);
  dib::Layout layout;
  std::string why = dib::parseHeader(header.data(), header.size(), layout);
  if (!why.empty()) return why;
  if (layout.compression != 0 && layout.compression != 3) return "compressed icon picture";
  if (layout.width > kMaxIconSide || layout.height > kMaxIconSide) return "icon picture too large";
  size_t colourEnd = layout.headerBytes + layout.imageBytes();
  if (colourEnd > size) return "icon picture cut short";
  const uint8_t* bits = data + layout.headerBytes;
  const size_t maskStride = ((static_cast<size_t>(layout.width) + 31) / 32) * 4;
  const bool hasMask = colourEnd + maskStride * static_cast<size_t>(layout.height) <= size;
  out.width = layout.width;
  out.height = layout.height;
  out.pixels.resize(static_cast<size_t>(layout.width) * layout.height);
  out.opaque.assign(out.pixels.size(), 1);
  for (int y = 0; y < layout.height; ++y) {
    int storedRow = layout.bottomUp ? layout.height - 1 - y : y;
    const uint8_t* maskRow = data + colourEnd + maskStride * static_cast<size_t>(storedRow);
    for (int x = 0; x < layout.width; ++x) {
      size_t at = static_cast<size_t>(y) * layout.width + x;
      out.pixels[at] = dib::readPixel(layout, bits, x, y);
      if (hasMask && (maskRow[x / 8] & (0x80 >> (x % 8)))) out.opaque[at] = 0;
    }
  }
  return {};
}

IconImage scaleIconImage(const IconImage& image, int width, int height) {
  if (width == image.width && height == image.height) return image;
  IconImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  out.opaque.resize(out.pixels.size());
  for (int y = 0; y < height; ++y) {
    int sy = y * image.height / height;
    for (int x = 0; x < width; ++x) {
      int sx = x * image.width / width;
      size_t from = static_cast<size_t>(sy) * image.width + sx;
      size_t to = static_cast<size_t>(y) * width + x;
      out.pixels[to] = image.pixels[from];
      out.opaque[to] = image.opaque[from];
    }
  }
  return out;
}

}  // namespace hdk::image
