#include "PngDecoder.h"

#include <png.h>

#include <cstring>

#include "hdk/GdiAccess.h"

namespace hdk::image {
namespace {

// The PNG signature (the PNG standard, section 5.2).
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

bool looksLikePng(const uint8_t* data, size_t size) {
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

std::string decodePng(const uint8_t* data, size_t size, SizeLimit limit, DecodedImage& out) {
  if (!looksLikePng(data, size)) return "not a PNG file";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return std::string("PNG refused: ") + image.message;
  const int64_t w = image.width;
  const int64_t h = image.height;
  if ((limit.maxWidth > 0 && w > limit.maxWidth) || (limit.maxHeight > 0 && h > limit.maxHeight) ||
      w * h > kMaxPixels) {
    png_image_free(&image);
    return "PNG too large";
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(w * 4), nullptr)) {
    std::string why = std::string("PNG refused: ") + image.message;
    png_image_free(&image);
    return why;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine; the alpha goes.
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.monochrome = false;
  out.pixels = std::move(pixels);
  return {};
}

}  // namespace hdk::image
