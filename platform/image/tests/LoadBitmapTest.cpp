#include <gtest/gtest.h>

#include "hdk/GdiAccess.h"
#include "win32/errors.h"
#include "win32/gdi.h"
#include "win32/resources.h"

namespace {

TEST(LoadBitmapTest, BlackAndWhiteResourceBecomesAMaskOthersTakeTheDevicesDepth) {
  HBITMAP mask = LoadBitmapW(nullptr, MAKEINTRESOURCEW(101));
  ASSERT_NE(mask, nullptr);
  hdk::gdi::PixelCopy copy;
  ASSERT_TRUE(hdk::gdi::readBitmapPixels(mask, copy));
  EXPECT_TRUE(copy.monochrome);
  EXPECT_EQ(copy.width, 4);
  EXPECT_EQ(copy.pixels, (std::vector<uint32_t>{0, 0xFFFFFF, 0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF}));

  HBITMAP face = LoadBitmapW(nullptr, MAKEINTRESOURCEW(102));
  ASSERT_NE(face, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(face, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(nullptr, BITSPIXEL));
  ASSERT_TRUE(hdk::gdi::readBitmapPixels(face, copy));
  EXPECT_EQ(copy.pixels, (std::vector<uint32_t>{0x010203, 0xFA8000}));
  DeleteObject(mask);
  DeleteObject(face);
}

TEST(LoadBitmapTest, MissingResourceGivesNoBitmap) {
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
