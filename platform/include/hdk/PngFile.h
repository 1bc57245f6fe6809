// PNG files of pictures: screenshots of the screen, a window or a bitmap, and
// reference pictures read back for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/gdi.h"

namespace hdk::image {

// 8-bit RGB PNG of 0x00RRGGBB pixels, top row first. Empty on failure.
std::vector<uint8_t> encodePng(int width, int height, const uint32_t* pixels);
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels);
// The pixels a device context draws into, or a bitmap's.
bool writePng(const std::string& path, HDC hdc);
bool writePng(const std::string& path, HBITMAP bitmap);

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};
// Empty on success, else why the file could not be read.
std::string readPng(const std::string& path, PngPicture& out);

}  // namespace hdk::image
