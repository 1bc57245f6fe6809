#include <cstring>

#include "GdiFixture.h"
#include "hdk/GdiAccess.h"

namespace {

using ObjectTest = GdiFixture;

TEST_F(ObjectTest, AbsurdBitmapSizesAreRefused) {
  HDC dc = colourContext(1, 1);
  SetLastError(0);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(CreateCompatibleBitmap(dc, 20000, 20000), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(dc, 8000, 8000), nullptr);  // 64 million pixels
  EXPECT_EQ(CreateBitmap(-1, 5, 1, 1, nullptr), nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 10;
  info.bmiHeader.biHeight = INT32_MIN;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST_F(ObjectTest, FreshMemoryContextGivesMonochromeCompatibleBitmaps) {
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(fresh, 8, 8);
  HDC colour = colourContext(2, 2);
  HBITMAP deep = CreateCompatibleBitmap(colour, 8, 8);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  ASSERT_EQ(GetObjectW(deep, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(colour, BITSPIXEL));
  EXPECT_EQ(bm.bmWidth, 8);
  DeleteObject(mono);
  DeleteObject(deep);
  DeleteDC(fresh);
}

TEST_F(ObjectTest, SelectedObjectsCannotBeDeletedAndStaleHandlesAreRefused) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ original = SelectObject(dc, bm);
  ASSERT_NE(original, nullptr);
  EXPECT_FALSE(DeleteObject(bm));
  // One bitmap lives in one memory context at a time.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bm), nullptr);
  EXPECT_EQ(SelectObject(dc, original), bm);
  EXPECT_TRUE(DeleteObject(bm));
  SetLastError(0);
  EXPECT_FALSE(DeleteObject(bm));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SelectObject(dc, bm), nullptr);
  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
  DeleteDC(other);
  DeleteDC(dc);
  EXPECT_FALSE(DeleteDC(dc));
}

TEST_F(ObjectTest, DibPixelsRoundTripThroughSetAndGetDIBits) {
  // A 3 x 2 bottom-up 24-bit DIB: rows padded to 12 bytes, blue-green-red order.
  const BYTE bits[] = {
      0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0,  // bottom row
      0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0, 0, 0,  // top row
  };
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  HDC dc = colourContext(3, 2);
  HBITMAP bm = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  ASSERT_EQ(SetDIBits(dc, bm, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(row(dc, 0, 3), (std::vector<COLORREF>{RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0)}));
  EXPECT_EQ(row(dc, 1, 3), (std::vector<COLORREF>{RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)}));
  BYTE back[sizeof bits] = {};
  ASSERT_EQ(GetDIBits(dc, bm, 0, 2, back, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::memcmp(back, bits, sizeof bits), 0);
}

TEST_F(ObjectTest, PackedMonochromeDibBecomesAMask) {
  // 40-byte header, two palette entries (black, white), one row padded to 4 bytes.
  std::vector<uint8_t> dib(40 + 8 + 4, 0);
  dib[0] = 40;
  dib[4] = 3;   // width
  dib[8] = 1;   // height
  dib[12] = 1;  // planes
  dib[14] = 1;  // bits per pixel
  dib[48 - 4] = 0xFF, dib[45] = 0xFF, dib[46] = 0xFF;  // palette entry 1: white
  dib[48] = 0b10100000;
  std::string error;
  HBITMAP mask = hdk::gdi::createBitmapFromDib(dib.data(), dib.size(), &error);
  ASSERT_NE(mask, nullptr) << error;
  hdk::gdi::PixelCopy copy;
  ASSERT_TRUE(hdk::gdi::readBitmapPixels(mask, copy));
  EXPECT_TRUE(copy.monochrome);
  EXPECT_EQ(copy.pixels, (std::vector<uint32_t>{0xFFFFFF, 0x000000, 0xFFFFFF}));
  // The same bytes cut short are refused.
  EXPECT_EQ(hdk::gdi::createBitmapFromDib(dib.data(), dib.size() - 1, &error), nullptr);
  EXPECT_EQ(error, "pixels truncated");
  DeleteObject(mask);
}

TEST_F(ObjectTest, TheHandheldsDisplayTable) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 26);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 26);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
  EXPECT_EQ(GetSysColor(COLOR_STATIC | SYS_COLOR_INDEX_FLAG), GetSysColor(COLOR_STATIC));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectW(GetSysColorBrush(COLOR_ACTIVECAPTION), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_ACTIVECAPTION));
}

}  // namespace
