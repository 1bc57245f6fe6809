#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ImageSource.h"
#include "PngDecoder.h"
#include "hdk/GdiAccess.h"
#include "hdk/PngFile.h"

namespace {

using hdk::image::DecodedImage;

const std::vector<uint32_t> kPixels = {0x123456, 0xABCDEF, 0x000000, 0xFFFFFF, 0x800000, 0x00FF01};

uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Writes a chunk's CRC again after its data was changed (CRC over type and data).
void fixCrc(std::vector<uint8_t>& png, size_t chunkStart) {
  uint32_t length = be32(&png[chunkStart]);
  uLong crc = crc32(0, &png[chunkStart + 4], length + 4);
  size_t at = chunkStart + 8 + length;
  png[at] = static_cast<uint8_t>(crc >> 24);
  png[at + 1] = static_cast<uint8_t>(crc >> 16);
  png[at + 2] = static_cast<uint8_t>(crc >> 8);
  png[at + 3] = static_cast<uint8_t>(crc);
}

TEST(PngTest, WrittenPngHasTheStandardLayoutAndReadsBackTheSamePixels) {
  std::vector<uint8_t> png = hdk::image::encodePng(3, 2, kPixels.data());
  ASSERT_GT(png.size(), 33u);
  // Signature, then IHDR: length 13, width 3, height 2, depth 8, colour type 2 (RGB).
  const std::vector<uint8_t> head = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0,    0,    0,    3,    0,    0,    0,    2,    8, 2};
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 26), head);

  DecodedImage image;
  ASSERT_EQ(hdk::image::decodePng(png.data(), png.size(), {}, image), "");
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, kPixels);
}

TEST(PngTest, DecompressionEntryMakesABitmapFromAFile) {
  auto path = std::filesystem::path(::testing::TempDir()) / "hdk-png-round-trip.png";
  ASSERT_TRUE(hdk::image::writePng(path.string(), 3, 2, kPixels.data()));
  std::ifstream file(path, std::ios::binary);
  ImageSource source{std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {})};
  std::filesystem::remove(path);

  HBITMAP bitmap = nullptr;
  ASSERT_EQ(source.decode(&bitmap), S_OK);
  hdk::gdi::PixelCopy copy;
  ASSERT_TRUE(hdk::gdi::readBitmapPixels(bitmap, copy));
  EXPECT_FALSE(copy.monochrome);
  EXPECT_EQ(copy.pixels, kPixels);
  DeleteObject(bitmap);

  // Depth 1 gives a mask: dark pixels black, light ones white.
  ASSERT_EQ(source.decode(&bitmap, 1), S_OK);
  ASSERT_TRUE(hdk::gdi::readBitmapPixels(bitmap, copy));
  EXPECT_TRUE(copy.monochrome);
  EXPECT_EQ(copy.pixels, (std::vector<uint32_t>{0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0}));
  DeleteObject(bitmap);
}

TEST(PngTest, CorruptFilesFailCleanly) {
  const std::vector<uint8_t> good = hdk::image::encodePng(3, 2, kPixels.data());
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  std::vector<uint8_t> badCrc = good;
  badCrc[30] ^= 0x01;  // inside IHDR's CRC
  std::vector<uint8_t> badData = good;
  badData[good.size() - 20] ^= 0xFF;  // inside the compressed pixels
  std::vector<uint8_t> badDepth = good;
  badDepth[24] = 7;  // a bit depth the format does not have
  fixCrc(badDepth, 8);
  const std::vector<std::vector<uint8_t>> cases = {
      {}, cut(8), cut(20), cut(33), cut(good.size() - 14), badCrc, badData, badDepth,
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 'g', 'a', 'r', 'b', 'a', 'g', 'e'},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    DecodedImage image;
    EXPECT_NE(hdk::image::decodePng(cases[i].data(), cases[i].size(), {}, image), "") << "case " << i;
    ImageSource source{cases[i]};
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    EXPECT_TRUE(FAILED(source.decode(&bitmap))) << "case " << i;
    EXPECT_EQ(bitmap, nullptr) << "case " << i;
  }
}

TEST(PngTest, AbsurdAndOverLimitSizesAreRefused) {
  std::vector<uint8_t> png = hdk::image::encodePng(3, 2, kPixels.data());
  // IHDR claims 100000 x 100000 pixels.
  for (size_t at : {16u, 20u}) {
    png[at] = 0x00;
    png[at + 1] = 0x01;
    png[at + 2] = 0x86;
    png[at + 3] = 0xA0;
  }
  fixCrc(png, 8);
  DecodedImage image;
  EXPECT_EQ(hdk::image::decodePng(png.data(), png.size(), {}, image), "PNG too large");
  ImageSource huge{png};
  HBITMAP bitmap = nullptr;
  EXPECT_TRUE(FAILED(huge.decode(&bitmap)));
  EXPECT_EQ(bitmap, nullptr);

  std::vector<uint32_t> wide(20, 0x808080);
  std::vector<uint8_t> twenty = hdk::image::encodePng(20, 1, wide.data());
  EXPECT_EQ(hdk::image::decodePng(twenty.data(), twenty.size(), {10, 10}, image), "PNG too large");
  EXPECT_EQ(hdk::image::decodePng(twenty.data(), twenty.size(), {20, 1}, image), "");
}

TEST(PngTest, RecordsThatAskForWhatTheEntryDoesNotDoAreRefused) {
  ImageSource source{hdk::image::encodePng(3, 2, kPixels.data())};
  HBITMAP bitmap = nullptr;
  DecompressImageInfo info{};
  info.dwSize = 61;
  info.phBM = &bitmap;
  info.pfnGetData = &ImageSource::read;
  info.lParam = reinterpret_cast<LPARAM>(&source);
  info.iScale = 100;
  info.crTransparentOverride = CLR_INVALID;
  EXPECT_EQ(DecompressImageIndirect(&info), E_INVALIDARG);
  info.dwSize = kDecompressImageInfoHandheldSize;
  info.iScale = 50;
  EXPECT_EQ(DecompressImageIndirect(&info), E_NOTIMPL);
  EXPECT_EQ(bitmap, nullptr);
}

}  // namespace
