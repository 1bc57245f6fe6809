#include <gtest/gtest.h>

#include "BmpDecoder.h"
#include "ImageSource.h"
#include "hdk/GdiAccess.h"

namespace {

using hdk::image::DecodedImage;

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

struct Bmp {
  int32_t width;
  int32_t height;
  uint16_t bits;
  uint32_t compression;
  std::vector<uint32_t> table;  // colour table entries or bit-field masks
  std::vector<uint8_t> pixels;  // rows as stored, padded to 4 bytes
  uint32_t colorsUsed = 0;

  // The file as the BMP layout lays it out: 14-byte file header, 40-byte
  // information header, table, pixels.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> b = {'B', 'M'};
    uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(table.size());
    put32(b, offset + static_cast<uint32_t>(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, static_cast<uint32_t>(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colorsUsed);
    put32(b, 0);
    for (uint32_t t : table) put32(b, t);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

struct Case {
  const char* name;
  Bmp bmp;
  std::vector<uint32_t> expected;  // top row first
  bool monochrome = false;
};

TEST(BmpTest, DecodesEveryDepth) {
  const Case cases[] = {
      {"1 bit mask, bottom-up", {3, 2, 1, 0, {0x000000, 0xFFFFFF}, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}},
       {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}, true},
      {"4 bit, top-down", {3, -1, 4, 0, {0x000000, 0x112233, 0xAABBCC}, {0x12, 0x00, 0, 0}, 3},
       {0x112233, 0xAABBCC, 0x000000}},
      {"8 bit", {2, 1, 8, 0, {0x010203, 0x040506}, {1, 0, 0, 0}, 2}, {0x040506, 0x010203}},
      {"16 bit 5-5-5", {2, 1, 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00}}, {0xFF0000, 0x0000FF}},
      {"16 bit 5-6-5 fields", {2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0x00, 0xF8}}, {0x00FF00, 0xFF0000}},
      {"24 bit", {1, 2, 24, 0, {}, {0x03, 0x02, 0x01, 0, 0x06, 0x05, 0x04, 0}}, {0x040506, 0x010203}},
      {"32 bit", {1, 1, 32, 0, {}, {0x33, 0x22, 0x11, 0x00}}, {0x112233}},
  };
  for (const Case& c : cases) {
    auto bytes = c.bmp.bytes();
    DecodedImage image;
    ASSERT_EQ(hdk::image::decodeBmp(bytes.data(), bytes.size(), {}, image), "") << c.name;
    EXPECT_EQ(image.width, c.bmp.width) << c.name;
    EXPECT_EQ(image.pixels, c.expected) << c.name;
    EXPECT_EQ(image.monochrome, c.monochrome) << c.name;
  }
}

TEST(BmpTest, DecompressionEntryTakesBmpToo) {
  ImageSource source{Bmp{2, 1, 24, 0, {}, {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0}}.bytes()};
  HBITMAP bitmap = nullptr;
  ASSERT_EQ(source.decode(&bitmap), S_OK);
  hdk::gdi::PixelCopy copy;
  ASSERT_TRUE(hdk::gdi::readBitmapPixels(bitmap, copy));
  EXPECT_EQ(copy.pixels, (std::vector<uint32_t>{0x010203, 0x040506}));
  DeleteObject(bitmap);
}

TEST(BmpTest, CorruptFilesFailCleanly) {
  const Bmp good{2, 1, 24, 0, {}, {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0}};
  auto with = [&](auto change) {
    Bmp b = good;
    change(b);
    return b.bytes();
  };
  std::vector<uint8_t> goodBytes = good.bytes();
  std::vector<uint8_t> offsetPastEnd = goodBytes;
  offsetPastEnd[10] = 0xFF;
  std::vector<uint8_t> offsetInHeader = goodBytes;
  offsetInHeader[10] = 20;
  std::vector<uint8_t> headerSizeHuge = goodBytes;
  headerSizeHuge[14 + 1] = 0x10;
  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Bad cases[] = {
      {"empty", {}},
      {"signature only", {'B', 'M'}},
      {"header cut", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 30)},
      {"pixels cut", std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 1)},
      {"bit depth 7", with([](Bmp& b) { b.bits = 7; })},
      {"run-length compression", with([](Bmp& b) { b.compression = 1; })},
      {"zero height", with([](Bmp& b) { b.height = 0; })},
      {"negative width", with([](Bmp& b) { b.width = -2; })},
      {"colour table larger than the depth allows", with([](Bmp& b) { b.bits = 1; b.colorsUsed = 1000; })},
      {"colour table cut", with([](Bmp& b) { b.bits = 8; b.colorsUsed = 200; })},
      {"absurd size", with([](Bmp& b) { b.width = 100000; b.height = 100000; })},
      {"huge but within sides, no pixels", with([](Bmp& b) { b.width = 16000; b.height = 16000; })},
      {"pixel offset past the end", offsetPastEnd},
      {"pixel offset inside the header", offsetInHeader},
      {"header size beyond the file", headerSizeHuge},
  };
  for (const Bad& c : cases) {
    DecodedImage image;
    EXPECT_NE(hdk::image::decodeBmp(c.bytes.data(), c.bytes.size(), {}, image), "") << c.name;
    ImageSource source{c.bytes};
    HBITMAP bitmap = nullptr;
    EXPECT_TRUE(FAILED(source.decode(&bitmap))) << c.name;
    EXPECT_EQ(bitmap, nullptr) << c.name;
  }
}

}  // namespace
