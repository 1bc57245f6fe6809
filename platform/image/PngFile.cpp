#include "hdk/PngFile.h"

#include <png.h>

#include <fstream>
#include <iterator>

#include "PngDecoder.h"

#include "hdk/GdiAccess.h"

namespace hdk::image {

std::vector<uint8_t> encodePng(int width, int height, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return {};
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgb[3 * i] = (pixels[i] >> 16) & 0xFF;
    rgb[3 * i + 1] = (pixels[i] >> 8) & 0xFF;
    rgb[3 * i + 2] = pixels[i] & 0xFF;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels) {
  std::vector<uint8_t> bytes = encodePng(width, height, pixels);
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

bool writePng(const std::string& path, HDC hdc) {
  gdi::PixelCopy copy;
  return gdi::readTargetPixels(hdc, copy) && writePng(path, copy.width, copy.height, copy.pixels.data());
}

bool writePng(const std::string& path, HBITMAP bitmap) {
  gdi::PixelCopy copy;
  return gdi::readBitmapPixels(bitmap, copy) && writePng(path, copy.width, copy.height, copy.pixels.data());
}

std::string readPng(const std::string& path, PngPicture& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot open " + path;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  DecodedImage image;
  std::string why = decodePng(bytes.data(), bytes.size(), {}, image);
  if (!why.empty()) return why;
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(image.pixels);
  return {};
}

}  // namespace hdk::image
