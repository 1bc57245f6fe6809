#include "SkinPictures.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>

#include "LittleEndian.h"

namespace hdk::media {
namespace {

// 5 x 7 glyphs, top row first, '#' set.
const std::map<char, std::vector<std::string>>& glyphs() {
  static const std::map<char, std::vector<std::string>> table = {
      {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
      {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
      {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
      {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
      {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
      {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
      {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
      {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
      {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
      {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
      {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
      {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
      {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
      {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
      {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
      {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
      {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
      {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
      {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
      {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
      {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
      {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
  };
  return table;
}

void writeBe(std::string& out, uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
  writeBe(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  writeBe(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// File and info headers of a bitmap of `bits` a pixel and `colours` palette
// entries.
std::vector<uint8_t> bitmapHeaders(const Image& image, int bits, int colours, uint32_t dataSize) {
  std::vector<uint8_t> out;
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(colours);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + dataSize);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(image.width));
  put32(out, static_cast<uint32_t>(image.height));
  put16(out, 1);
  put16(out, static_cast<uint16_t>(bits));
  put32(out, 0);
  put32(out, dataSize);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, static_cast<uint32_t>(colours));
  put32(out, 0);
  return out;
}

bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool insideRounded(int x, int y, int w, int h, int r) {
  const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
  const int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

int mix(int a, int b, int step, int steps) { return a + (b - a) * step / std::max(steps, 1); }

Rgb mixRgb(const Rgb& a, const Rgb& b, int step, int steps) {
  return Rgb{mix(a.r, b.r, step, steps), mix(a.g, b.g, step, steps), mix(a.b, b.b, step, steps)};
}

void drawLabel(Image& image, int centreX, int centreY, const std::string& text, int scale, Rgb colour) {
  const int advance = 6 * scale;
  const int width = static_cast<int>(text.size()) * advance - scale;
  int left = centreX - width / 2;
  const int top = centreY - 7 * scale / 2;
  for (char c : text) {
    auto glyph = glyphs().find(c);
    if (glyph != glyphs().end()) {
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
          if (glyph->second[static_cast<size_t>(row)][static_cast<size_t>(column)] != '#') continue;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
              const int x = left + column * scale + dx, y = top + row * scale + dy;
              if (x >= 0 && y >= 0 && x < image.width && y < image.height) image.at(x, y) = colour;
            }
          }
        }
      }
    }
    left += advance;
  }
}

bool writeBmp(const std::filesystem::path& path, const Image& image) {
  const int row = (image.width * 3 + 3) & ~3;
  std::vector<uint8_t> out = bitmapHeaders(image, 24, 0, static_cast<uint32_t>(row * image.height));
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      out.push_back(static_cast<uint8_t>(p.b));
      out.push_back(static_cast<uint8_t>(p.g));
      out.push_back(static_cast<uint8_t>(p.r));
    }
    for (int pad = image.width * 3; pad < row; ++pad) out.push_back(0);
  }
  return writeBytes(path, out);
}

bool writeMonoBmp(const std::filesystem::path& path, const Image& image) {
  const int row = ((image.width + 31) / 32) * 4;
  std::vector<uint8_t> out = bitmapHeaders(image, 1, 2, static_cast<uint32_t>(row * image.height));
  put32(out, 0x000000);
  put32(out, 0xFFFFFF);
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<uint8_t> bits(static_cast<size_t>(row), 0);
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == Rgb{255, 255, 255}) bits[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return writeBytes(path, out);
}

bool writePng(const std::filesystem::path& path, const Image& image) {
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      raw.push_back(static_cast<char>(p.r));
      raw.push_back(static_cast<char>(p.g));
      raw.push_back(static_cast<char>(p.b));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  writeBe(header, static_cast<uint32_t>(image.width));
  writeBe(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  pngChunk(png, "IHDR", header);
  pngChunk(png, "IDAT", packed);
  pngChunk(png, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out << png;
  return static_cast<bool>(out);
}

}  // namespace hdk::media
