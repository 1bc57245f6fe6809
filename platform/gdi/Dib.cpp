#include "hdk/Dib.h"

#include <cstring>

namespace hdk::dib {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr size_t kInfoHeaderSize = 40;
constexpr int kMaxSide = 16384;

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int shiftOf(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Scales a masked field to 8 bits.
uint32_t channel(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  uint32_t v = (value & mask) >> shiftOf(mask);
  uint32_t max = mask >> shiftOf(mask);
  return (v * 255 + max / 2) / max;
}

}  // namespace

bool Layout::monochrome() const {
  return bitsPerPixel == 1 && palette.size() == 2 &&
         ((palette[0] == 0 && palette[1] == 0xFFFFFF) || (palette[0] == 0xFFFFFF && palette[1] == 0));
}

std::string parseHeader(const uint8_t* data, size_t available, Layout& out) {
  if (available < kInfoHeaderSize) return "header truncated";
  uint32_t size = le32(data);
  if (size < kInfoHeaderSize || size > available) return "header size invalid";
  int32_t width = static_cast<int32_t>(le32(data + 4));
  int32_t height = static_cast<int32_t>(le32(data + 8));
  uint16_t planes = le16(data + 12);
  out.bitsPerPixel = le16(data + 14);
  out.compression = le32(data + 16);
  uint32_t used = le32(data + 32);
  if (planes != 1) return "planes not 1";
  if (width <= 0 || height == 0 || height == INT32_MIN) return "size invalid";
  if (width > kMaxSide || height > kMaxSide || -height > kMaxSide) return "size too large";
  out.width = width;
  out.bottomUp = height > 0;
  out.height = height > 0 ? height : -height;
  switch (out.bitsPerPixel) {
    case 1: case 4: case 8: case 24:
      if (out.compression != kBiRgb) return "compression not supported";
      break;
    case 16: case 32:
      if (out.compression != kBiRgb && out.compression != kBiBitfields) return "compression not supported";
      break;
    default: return "bit depth not supported";
  }
  out.stride = ((static_cast<size_t>(width) * out.bitsPerPixel + 31) / 32) * 4;
  size_t offset = size;
  if (out.compression == kBiBitfields) {
    // The masks follow a plain 40-byte header; larger headers hold them inside.
    const uint8_t* m = data + kInfoHeaderSize;
    if (size == kInfoHeaderSize) {
      if (available < offset + 12) return "masks truncated";
      offset += 12;
    } else if (size < kInfoHeaderSize + 12) {
      return "masks missing";
    }
    for (int i = 0; i < 3; ++i) out.masks[i] = le32(m + 4 * i);
  } else if (out.bitsPerPixel == 16) {
    out.masks[0] = 0x7C00;
    out.masks[1] = 0x03E0;
    out.masks[2] = 0x001F;
  } else if (out.bitsPerPixel == 32) {
    out.masks[0] = 0xFF0000;
    out.masks[1] = 0x00FF00;
    out.masks[2] = 0x0000FF;
  }
  out.palette.clear();
  if (out.bitsPerPixel <= 8) {
    uint32_t entries = used ? used : (1u << out.bitsPerPixel);
    if (entries > (1u << out.bitsPerPixel)) return "colour table too large";
    if (available < offset || (available - offset) / 4 < entries) return "colour table truncated";
    for (uint32_t i = 0; i < entries; ++i) out.palette.push_back(le32(data + offset + 4 * i) & 0xFFFFFF);
    offset += static_cast<size_t>(entries) * 4;
  }
  out.headerBytes = offset;
  return {};
}

uint32_t readPixel(const Layout& l, const uint8_t* bits, int x, int y) {
  int storedRow = l.bottomUp ? l.height - 1 - y : y;
  const uint8_t* row = bits + static_cast<size_t>(storedRow) * l.stride;
  auto fromPalette = [&](uint32_t index) { return index < l.palette.size() ? l.palette[index] : 0u; };
  switch (l.bitsPerPixel) {
    case 1: return fromPalette((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return fromPalette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return fromPalette(row[x]);
    case 16: {
      uint32_t v = le16(row + 2 * x);
      return (channel(v, l.masks[0]) << 16) | (channel(v, l.masks[1]) << 8) | channel(v, l.masks[2]);
    }
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<uint32_t>(row[3 * x + 2]) << 16);
    case 32: {
      uint32_t v = le32(row + 4 * x);
      return (channel(v, l.masks[0]) << 16) | (channel(v, l.masks[1]) << 8) | channel(v, l.masks[2]);
    }
    default: return 0;
  }
}

}  // namespace hdk::dib
