// Icon files (.ico), which icon resources hold as they stand:
//   u16 0, u16 type 1, u16 count, then per image 16 bytes:
//   u8 width (0: 256), u8 height (0: 256), u8 colours, u8 0, u16 planes,
//   u16 bits per pixel, u32 size, u32 offset from the start of the file;
// each image a DIB whose height counts the colour rows and the 1-bit mask
// rows below them (1 = transparent), or a PNG file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hdk {

struct IconImageEntry {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  size_t offset = 0;
  size_t size = 0;
};

// Nullopt with a reason when the directory is cut short, counts no image or
// points outside the bytes.
std::optional<std::vector<IconImageEntry>> parseIconDirectory(std::span<const uint8_t> bytes,
                                                              std::string* error = nullptr);
// The entry nearest the wanted size (the most colours among equals).
const IconImageEntry* bestIconEntry(const std::vector<IconImageEntry>& entries, int width, int height);

}  // namespace hdk
